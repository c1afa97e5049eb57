// Member window: clicking a frame in the member force view shows its loads, its six diagrams
// (P, V2, V3, T, M2, M3) one under another and its deflection along local axes 1, 2 and 3, the
// values under the pointer and each curve's extremes and where they occur. For an envelope
// each strip shows the largest (max) and the smallest (min) value over the envelope's results
// with the band between them filled; the extremes listed are the largest of the max and the
// smallest of the min.
#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "analysis/MemberStations.h"
#include "workspace/Workspace.h"

class QLabel;
class QPlainTextEdit;

namespace kavrel {

class MemberDiagramPlot;

class MemberDiagramWindow : public QWidget {
    Q_OBJECT
public:
    explicit MemberDiagramWindow(Workspace& ws, QWidget* parent = nullptr);

    // Shows frame k of the results the member force view holds (its load case): raises when
    // the frame's section or material is missing (no deflection can be computed).
    void showFrame(int k);
    int frame() const { return frame_; }

    // The text under the pointer at x mm from node I (what the label shows).
    QString valuesAt(double x) const;

private:
    Workspace& ws_;
    int frame_ = 0;
    bool envelope_ = false;
    double length_ = 0;
    // One entry per result shown (one for a load case or linear combination).
    std::vector<MemberDiagram> diagrams_;
    std::vector<MemberDeflection> deflections_;
    std::vector<std::vector<MemberLoadPiece>> loads_;   // stored axes
    MemberDiagramPlot* plot_;
    QLabel* pointer_;
    QPlainTextEdit* memo_;
    friend class MemberDiagramPlot;
};

}  // namespace kavrel
