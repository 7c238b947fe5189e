#!/bin/sh
# The error convention, checked over the program's own C++ sources: a
# function that can fail takes `std::string* err` (or err_something) last,
# with any place of the fault before it. Fails naming each declaration or
# definition where another parameter follows err, on its line or, when err
# ends a line of a parameter list, on the next.
#
#   error_convention.sh SOURCE_DIR
set -u

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 SOURCE_DIR" >&2
  exit 2
fi
source_dir=$1

# Reads "path" then the file's lines on stdin (awk's FILENAME stands for
# the path); prints path:line: text for each offence. A line comment is
# left out, so prose about the convention does not count.
find_offences() {
  awk '
    function code_of(line) {
      sub(/\/\/.*$/, "", line)
      return line
    }
    # err followed by a comma (a default value may stand between them).
    function err_then_more(line) {
      return line ~ /std::string[ \t]*\*[ \t]*err[a-z_]*[ \t]*(=[^,()]*)?,/
    }
    function report(number, line) {
      sub(/^[ \t]+/, "", line)
      printf "%s:%d: %s\n", FILENAME, number, line
      found = 1
    }
    FNR == 1 { pending = "" }
    {
      code = code_of($0)
      # The parameter list goes on from the line before: "std::string* err"
      # there and the comma here, or the type there and "err," here.
      if (pending != "") {
        if (pending_kind == "name" && code ~ /^[ \t]*(=[^,()]*)?,/) report(pending_number, pending)
        if (pending_kind == "type" && code ~ /^[ \t]*err[a-z_]*[ \t]*(=[^,()]*)?,/) report(pending_number, pending)
        pending = ""
      }
      if (err_then_more(code)) {
        report(FNR, $0)
      } else if (code ~ /std::string[ \t]*\*[ \t]*err[a-z_]*[ \t]*(=[^,()]*)?[ \t]*$/) {
        pending = $0; pending_number = FNR; pending_kind = "name"
      } else if (code ~ /std::string[ \t]*\*[ \t]*$/) {
        pending = $0; pending_number = FNR; pending_kind = "type"
      }
    }
    END { exit found ? 1 : 0 }
  ' "$@"
}

# The matcher first, on lines it must flag and lines it must pass, so that
# a check that has stopped matching cannot pass the tree by finding nothing.
samples=$(mktemp) || exit 2
trap 'rm -f "$samples"' EXIT
cat > "$samples" <<'EOF'
bool A(Source* s, std::string* err, int* row);
bool B(std::string_view text, std::string* err,
       std::size_t* line);
bool C(std::string* error_message, bool quiet) {
bool D(int x, std::string *err = nullptr, int* at = nullptr);
bool E(int x, std::string* err
       , int* at);
bool F(int x, std::string*
       err, int* at);
bool G(int* row, std::string* err);
bool H(int* row,
       std::string* err);
// Takes std::string* err, then nothing.
bool I(std::string* err) { return Run(&err, 1); }
EOF
expected="$samples:1:
$samples:2:
$samples:4:
$samples:5:
$samples:6:
$samples:8:"
flagged=$(find_offences "$samples" | cut -d: -f1-2 | sed 's/$/:/')
if [ "$flagged" != "$expected" ]; then
  echo "error_convention.sh: the matcher flags the wrong sample lines:" >&2
  printf '%s\n' "$flagged" >&2
  exit 2
fi

# The program's layers; build folders and the tests (with their fixtures)
# are not among them.
cd "$source_dir" || exit 2
files=$(find engine threads text command cli platform app res -type f \
          \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) 2>/dev/null | LC_ALL=C sort)
if [ -z "$files" ]; then
  echo "error_convention.sh: no C++ sources under $source_dir" >&2
  exit 2
fi
# The paths have no spaces: the tree's file names are the project's own.
# shellcheck disable=SC2086
if offences=$(find_offences $files); then
  exit 0
fi
echo "std::string* err must be the last parameter (a place of the fault goes before it):" >&2
printf '%s\n' "$offences" >&2
exit 1
