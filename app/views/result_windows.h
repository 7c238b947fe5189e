// The windows of the "Ver" menu.
#pragma once

#include <memory>
#include <vector>

#include "app/views/result_window.h"
#include "command/code_statistics.h"
#include "command/code_tree.h"
#include "command/codes_comparison.h"
#include "command/orders_comparison.h"
#include "command/reduction_stages.h"
#include "command/reduction_table.h"
#include "command/weight_unit.h"

class wxChoice;
class wxGrid;
class wxListCtrl;
class wxScrolledWindow;
class wxStaticText;
class wxTextCtrl;

namespace tarnelo {

class ReductionGridTable;
class StageControl;

// The reduction table in a grid that asks for each cell as it draws it.
class ReductionWindow : public ResultWindow {
 public:
  ReductionWindow(wxWindow* parent, LastEncodeResult& source);
  wxGrid* Grid() const { return m_grid; }
  // "Valores:": the unit the weights are shown in.
  wxChoice* UnitChoice() const { return m_units; }
  // What "Copiar" puts on the clipboard and "Guardar CSV" writes, in the
  // unit shown.
  std::string Tsv() const;
  std::string Csv() const;
  // What "Copiar como LaTeX" copies (a fragment) and "Exportar LaTeX..."
  // writes (a whole document), in the unit shown.
  std::string Latex() const;
  std::string LatexDocument() const;
  // The stage shown (the end shows the whole table), and whether the cell
  // at `row`, `col` of the grid holds the selected row's node.
  StageControl* StageBar() const { return m_stage; }
  int StagePosition() const;
  const ReductionStages* Stages() const { return m_stages.get(); }
  bool OnPath(int row, int col) const;

 protected:
  void ShowResult(const EncodeResult& result) override;

 private:
  // The shown result's table in the chosen unit.
  void ShowTable();
  // The columns, marks and words of the stage shown, and the selected row.
  void ShowStage();
  void ShowSelection();
  void FreezeSymbols();

  wxGrid* m_grid = nullptr;
  wxChoice* m_units = nullptr;
  wxStaticText* m_summary = nullptr;
  StageControl* m_stage = nullptr;
  std::unique_ptr<ReductionStages> m_stages;
  ReductionGridTable* m_table = nullptr;  // owned by the grid
  LastEncodeResult::Subscription m_selection;
  bool m_choosing = false;  // the row is being chosen in this grid
};

class TreeCanvas;

// The code tree drawn, with zoom and scrolling; saved as PNG or SVG.
class TreeWindow : public ResultWindow {
 public:
  TreeWindow(wxWindow* parent, LastEncodeResult& source);
  wxChoice* UnitChoice() const { return m_units; }
  // The scrolled canvas the tree is drawn on, and its zoom (1: full size).
  wxWindow* CanvasWindow() const;
  double Zoom() const;
  const Drawing& TreeDrawing() const;
  std::string Svg() const;
  // The tree for LaTeX's forest, in the unit shown: the fragment that
  // "Copiar como LaTeX" copies, the document that "Exportar LaTeX..." writes.
  std::string Tikz() const;
  std::string TikzDocument() const;
  // The drawing at `zoom` as an image, shrunk so that it stays within the
  // size a PNG viewer can open.
  bool RenderPng(double zoom, std::string& png, std::string& error) const;
  // The stage shown (the end shows the whole tree) and how each shape of
  // TreeDrawing() looks there; empty while the whole tree is shown as it is.
  StageControl* StageBar() const { return m_stage; }
  int StagePosition() const;
  const ReductionStages* Stages() const { return m_stages.get(); }
  const std::vector<StageShape>& Looks() const;

 protected:
  void ShowResult(const EncodeResult& result) override;

 private:
  // The shown result's tree in the chosen unit.
  void ShowTree();
  // The forest of the stage shown, and the selected row's path.
  void ShowStage();

  TreeCanvas* m_canvas = nullptr;
  wxChoice* m_units = nullptr;
  StageControl* m_stage = nullptr;
  std::unique_ptr<ReductionStages> m_stages;
  LastEncodeResult::Subscription m_selection;
};

class BarChart;

// Every figure of the code, and the symbols as bars with their lengths.
class StatisticsWindow : public ResultWindow {
 public:
  StatisticsWindow(wxWindow* parent, LastEncodeResult& source);
  // The figures, as "Medida" and "Valor".
  wxListCtrl* Figures() const { return m_figures; }
  // The figures as lines "name: value", as "Copiar" copies them.
  std::string Text() const { return m_text; }
  const CodeStatistics& Statistics() const { return m_stats; }
  wxChoice* UnitChoice() const { return m_units; }
  // "Extensiones": K, L_K, L_K / K, H and the efficiency for each K, shown
  // only for the code of an extension.
  wxListCtrl* Extensions() const { return m_extensions; }
  // The chart's heading and the note beside row `row`'s bar (a symbol's
  // weight in the chosen unit and its word's length), as drawn.
  std::string ChartHeading() const;
  std::string BarNote(int row) const;

 protected:
  void ShowResult(const EncodeResult& result) override;

 private:
  wxListCtrl* m_figures = nullptr;
  wxStaticText* m_extensionsLabel = nullptr;
  wxListCtrl* m_extensions = nullptr;
  BarChart* m_chart = nullptr;
  wxChoice* m_units = nullptr;
  CodeStatistics m_stats;
  std::string m_text;
};

class EfficiencyChart;

// Orders 2 to 10 side by side, and efficiency against the order.
class OrdersWindow : public ResultWindow {
 public:
  OrdersWindow(wxWindow* parent, LastEncodeResult& source);
  const std::vector<OrderFigures>& Rows() const { return m_rows; }
  wxListCtrl* Table() const { return m_list; }
  std::string Text() const { return OrdersComparisonText(m_rows, Shown() == nullptr || !Shown()->from_source); }

 protected:
  void ShowResult(const EncodeResult& result) override;

 private:
  wxListCtrl* m_list = nullptr;
  EfficiencyChart* m_chart = nullptr;
  std::vector<OrderFigures> m_rows;
};

// Huffman's code beside Shannon's, Fano's and the fixed-length code.
class CodesWindow : public ResultWindow {
 public:
  CodesWindow(wxWindow* parent, LastEncodeResult& source);
  const std::vector<ComparedCode>& Codes() const { return m_codes; }
  wxListCtrl* Table() const { return m_list; }
  // What "Copiar como texto" copies: the table as aligned text, in the unit
  // shown.
  std::string Text() const { return m_text; }
  // "Valores:": the unit of the symbols' weights and of L.
  wxChoice* UnitChoice() const { return m_units; }

 protected:
  void ShowResult(const EncodeResult& result) override;

 private:
  // The shown result's codes in the chosen unit.
  void ShowCodes();

  wxListCtrl* m_list = nullptr;
  wxChoice* m_units = nullptr;
  std::vector<ComparedCode> m_codes;
  std::string m_text;
};

}  // namespace tarnelo
