// The analysis windows' run: the analysis works on a thread of its own on a copy of the model,
// so that repainting the view meanwhile reads nothing the run writes; its memo lines appear as
// the steps start, all windows repaint, the pointer shows busy and user input waits. The copy,
// with what the run changed (it restrains nodes no frame uses), then replaces the model, the
// view is redrawn and an error is shown in the error box.
#pragma once

#include <functional>

#include "analysis/AnalysisRun.h"
#include "workspace/Workspace.h"

class QPlainTextEdit;

namespace kavrel {

// Runs run(copy, addLine) as above, its lines appended to `memo`. True when it succeeded.
bool runOnModelCopy(Workspace& ws, QPlainTextEdit* memo,
                    const std::function<void(Model&, const MemoSink&)>& run);

}  // namespace kavrel
