#include "command/code_statistics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

namespace tarnelo {

namespace {

__extension__ typedef unsigned __int128 Wide;

// order^power, or false when it does not fit in 64 bits.
bool Power(std::uint64_t order, int power, std::uint64_t& out) {
  std::uint64_t value = 1;
  for (int i = 0; i < power; ++i) {
    if (value > UINT64_MAX / order) return false;
    value *= order;
  }
  out = value;
  return true;
}

}  // namespace

CodeStatistics ComputeCodeStatistics(int order, std::span<const std::uint64_t> counts,
                                     std::span<const int> lengths) {
  CodeStatistics s;
  s.order = order;
  s.symbols = static_cast<int>(counts.size());
  if (counts.empty()) return s;

  const double log2_order = std::log2(static_cast<double>(order));
  Wide digits = 0;
  Wide squares = 0;
  double sum_c_log_c = 0;
  s.shortest = lengths[0];
  s.longest = lengths[0];
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const std::uint64_t c = counts[i];
    const auto l = static_cast<std::uint64_t>(lengths[i]);
    s.characters += c;
    digits += static_cast<Wide>(c) * l;
    squares += static_cast<Wide>(c) * l * l;
    if (c > 0) sum_c_log_c += static_cast<double>(c) * std::log2(static_cast<double>(c));
    s.shortest = std::min(s.shortest, lengths[i]);
    s.longest = std::max(s.longest, lengths[i]);
  }
  const auto total = static_cast<double>(s.characters);
  if (s.characters > 0) {
    s.entropy_bits = std::max(0.0, std::log2(total) - sum_c_log_c / total);
    s.entropy_digits = s.entropy_bits / log2_order;
    s.average_digits = static_cast<double>(digits) / total;
    s.average_bits = s.average_digits * log2_order;
    s.efficiency = s.entropy_digits / s.average_digits;
    s.redundancy = 1.0 - s.efficiency;
    // (T sum c l^2 - (sum c l)^2) / T^2, in integers as far as they reach.
    const Wide t = s.characters;
    const auto spread = static_cast<double>(t * squares - digits * digits);
    s.length_variance = spread / (total * total);
  }

  // Kraft: sum order^(longest - l) over order^longest.
  std::uint64_t denominator = 0;
  if (Power(static_cast<std::uint64_t>(order), s.longest, denominator)) {
    Wide numerator = 0;
    bool fits = true;
    for (const int l : lengths) {
      std::uint64_t term = 0;
      fits = fits && Power(static_cast<std::uint64_t>(order), s.longest - l, term);
      numerator += term;
    }
    if (fits && numerator <= UINT64_MAX) {
      const auto n = static_cast<std::uint64_t>(numerator);
      const std::uint64_t g = std::gcd(n, denominator);
      s.kraft_exact = true;
      s.kraft_numerator = n / g;
      s.kraft_denominator = denominator / g;
    }
  }
  long double kraft = 0;
  for (const int l : lengths) kraft += std::pow(static_cast<long double>(order), -l);
  s.kraft = static_cast<double>(kraft);

  std::uint64_t capacity = static_cast<std::uint64_t>(order);
  s.fixed_length = 1;
  while (capacity < static_cast<std::uint64_t>(s.symbols)) {
    capacity *= static_cast<std::uint64_t>(order);
    ++s.fixed_length;
  }
  if (s.characters > 0) {
    s.saving_digits = s.fixed_length - s.average_digits;
    s.saving_share = s.saving_digits / s.fixed_length;
  }
  const Wide fixed_total = static_cast<Wide>(s.characters) * static_cast<unsigned>(s.fixed_length);
  s.saving_total_digits = fixed_total > digits ? static_cast<std::uint64_t>(fixed_total - digits) : 0;

  s.encoded_digits = static_cast<std::uint64_t>(digits);
  s.encoded_bits = static_cast<double>(digits) * log2_order;
  s.plain_bits = s.characters * 8;
  if (s.plain_bits > 0) s.bits_share = s.encoded_bits / static_cast<double>(s.plain_bits);
  return s;
}

void UseEngineFigures(CodeStatistics& s, float entropy, float average_length) {
  if (s.characters == 0) return;
  const double log2_order = std::log2(static_cast<double>(s.order));
  s.entropy_digits = entropy;
  s.entropy_bits = s.entropy_digits * log2_order;
  s.average_digits = average_length;
  s.average_bits = s.average_digits * log2_order;
  s.efficiency = s.average_digits > 0 ? s.entropy_digits / s.average_digits : 0;
  s.redundancy = 1.0 - s.efficiency;
  s.saving_digits = s.fixed_length - s.average_digits;
  s.saving_share = s.saving_digits / s.fixed_length;
}

std::string FormatFigure(double value) {
  if (value == 0) value = 0;  // no "-0"
  char buffer[40];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return {buffer, result.ptr};
}

std::string KraftText(const CodeStatistics& stats) {
  if (!stats.kraft_exact) return FormatFigure(stats.kraft);
  if (stats.kraft_denominator == 1) return std::to_string(stats.kraft_numerator);
  return std::to_string(stats.kraft_numerator) + "/" + std::to_string(stats.kraft_denominator);
}

}  // namespace tarnelo

namespace tarnelo {

std::vector<std::pair<std::string, std::string>> StatisticsLines(const CodeStatistics& s, bool of_text) {
  const std::string n = std::to_string(s.order);
  const auto percent = [](double share) { return FormatFigure(100 * share) + " %"; };
  std::string kraft = KraftText(s);
  if (s.kraft_exact && s.kraft_denominator != 1) kraft += " (" + FormatFigure(s.kraft) + ")";
  std::vector<std::pair<std::string, std::string>> lines = {
      {"Orden del código", n},
      {"Símbolos distintos", std::to_string(s.symbols)},
      {"Caracteres del texto", std::to_string(s.characters)},
      {"Entropía H (dígitos de orden " + n + " por carácter)", FormatFigure(s.entropy_digits)},
      {"Entropía H (bits por carácter)", FormatFigure(s.entropy_bits)},
      {"Longitud media L (dígitos por carácter)", FormatFigure(s.average_digits)},
      {"Longitud media L (bits por carácter, L × log2 " + n + ")", FormatFigure(s.average_bits)},
      {"Eficiencia H / L", FormatFigure(s.efficiency)},
      {"Redundancia 1 − H / L", FormatFigure(s.redundancy)},
      {"Suma de Kraft", kraft},
      {"Varianza de las longitudes", FormatFigure(s.length_variance)},
      {"Longitud mínima y máxima", std::to_string(s.shortest) + " y " + std::to_string(s.longest)},
      {"Longitud de un código fijo de orden " + n, std::to_string(s.fixed_length) + " dígitos"},
      {"Ahorro frente al código fijo (por carácter)",
       FormatFigure(s.saving_digits) + " dígitos (" + percent(s.saving_share) + ")"},
      {"Ahorro frente al código fijo (en el texto)",
       std::to_string(s.saving_total_digits) + " dígitos"},
      {"Texto codificado (dígitos)", std::to_string(s.encoded_digits)},
      {"Texto codificado (equivalente en bits)", FormatFigure(s.encoded_bits)},
      {"Texto a 8 bits por carácter", std::to_string(s.plain_bits) + " bits"},
      {"Codificado frente a 8 bits por carácter", percent(s.bits_share)},
  };
  if (!of_text) {
    const auto counts_text = [](const auto& line) {
      return line.first.find("exto") != std::string::npos || line.first.find("8 bits") != std::string::npos;
    };
    std::erase_if(lines, counts_text);
  }
  return lines;
}

std::string StatisticsText(const CodeStatistics& stats, bool of_text) {
  std::string out;
  for (const auto& [name, value] : StatisticsLines(stats, of_text)) out += name + ": " + value + "\n";
  return out;
}

}  // namespace tarnelo
