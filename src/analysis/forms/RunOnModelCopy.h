// The analysis windows' run: the analysis works on a thread of its own on a copy of the model,
// so that repainting the view meanwhile reads nothing the run writes; its memo lines appear as
// the steps start, all windows repaint, the pointer shows busy and user input waits. The copy,
// with what the run changed (it restrains nodes no frame uses), then replaces the model, the
// view is redrawn and an error is shown in the error box.
//
// A run that can be cancelled (a window and a flag given) lets that window's Cancel button,
// its close box and Escape through: each sets the flag, which the run hears at its next step.
// Input to every other window still waits. A cancelled run shows its message in the memo, not
// in a box: the user asked for it.
#pragma once

#include <atomic>
#include <functional>

#include "analysis/AnalysisRun.h"
#include "workspace/Workspace.h"

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace kavrel {

// Runs run(copy, addLine) as above, its lines appended to `memo`. True when it succeeded.
// `window`, `cancelButton` and `cancel`: see above (all or none).
bool runOnModelCopy(Workspace& ws, QPlainTextEdit* memo,
                    const std::function<void(Model&, const MemoSink&)>& run, QWidget* window = nullptr,
                    QPushButton* cancelButton = nullptr, std::atomic<bool>* cancel = nullptr);

}  // namespace kavrel
