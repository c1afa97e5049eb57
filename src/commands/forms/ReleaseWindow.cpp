// Assign Frame Releases window; see ReleaseWindow.h.
#include "commands/forms/ReleaseWindow.h"

#include <QCheckBox>
#include <QLabel>

#include "commands/FrameAssign.h"
#include "kit/ErrorBox.h"
#include "kit/FormKit.h"
#include "kit/LocaleText.h"
#include "model/EndReleases.h"

namespace kavrel {

TFrameReleaseWindow::TFrameReleaseWindow(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    using namespace formkit;
    setObjectName("FrameReleases");
    setWindowTitle("Assign Frame Releases");
    setFixedSize(360, 330);

    QGroupBox* box = group(this, "Release (local axes)", 12, 10, 336, 232);
    const char* ends[2] = {"End I", "End J"};
    for (int end = 0; end < 2; ++end) {
        auto* head = new QLabel(ends[end], box);
        head->setGeometry(70 + end * 60, 20, 50, 20);
    }
    for (int d = 1; d <= 6; ++d) {
        auto* label = new QLabel(releaseWord(d), box);
        label->setGeometry(16, 20 + 28 * d, 40, 20);
        for (int end = 0; end < 2; ++end) {
            const int e = end * 6 + d;
            auto* c = new QCheckBox(box);
            c->setObjectName(QString("CheckBox%1%2").arg(end == 0 ? "I" : "J").arg(d));
            c->setGeometry(80 + end * 60, 20 + 28 * d, 24, 20);
            release_[e] = c;
        }
    }
    // Partial fixity of the released moments: I and J side by side on the M2 and M3 rows.
    for (int end = 0; end < 2; ++end)
        for (const int d : {5, 6}) {
            const int e = end * 6 + d;
            auto* k = new QLineEdit("0", box);
            k->setObjectName(QString("EditK%1%2").arg(end == 0 ? "I" : "J").arg(d - 3));
            k->setAccessibleName(k->objectName().mid(4));   // "KI2", as the file's key: names it in messages
            k->setGeometry(190 + end * 70, 18 + 28 * d, 64, 24);
            k->setToolTip(QString("Partial fixity of a released %1 at end %2, N mm/rad (0: free)")
                              .arg(releaseWord(d))
                              .arg(end == 0 ? "I" : "J"));
            spring_[e] = k;
        }
    auto* kLabel = new QLabel("Partial fixity\nI / J (N mm/rad)", box);
    kLabel->setGeometry(190, 20 + 28 * 3 + 2, 140, 44);

    QPushButton* truss = new QPushButton("Truss member", this);
    truss->setObjectName("ButtonTruss");
    truss->setGeometry(12, 250, 110, 28);
    QPushButton* clear = new QPushButton("No releases", this);
    clear->setObjectName("ButtonClear");
    clear->setGeometry(130, 250, 110, 28);
    QPushButton* ok = button(this, 1, "OK", 60, 290);
    QPushButton* cancel = button(this, 2, "Cancel", 200, 290);
    connect(truss, &QPushButton::clicked, this, [this] { ButtonTrussClick(); });
    connect(clear, &QPushButton::clicked, this, [this] { ButtonClearClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void TFrameReleaseWindow::fill(const std::array<std::int32_t, 13>& rel, const std::array<double, 13>& relk) {
    for (int e = 1; e <= 12; ++e) {
        release_[e]->setChecked(rel[static_cast<std::size_t>(e)] == 1);
        if (spring_[e]) spring_[e]->setText(localised(shortestNumber(relk[static_cast<std::size_t>(e)])));
    }
}

void TFrameReleaseWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    const FrameReleases r = releasesOfFirstSelected(ws_.model);
    fill(r.REL, r.RELK);
}

void TFrameReleaseWindow::ButtonTrussClick() {
    TFRAME f;
    setTrussReleases(f);
    fill(f.REL, f.RELK);
}

void TFrameReleaseWindow::ButtonClearClick() { fill({}, {}); }

void TFrameReleaseWindow::Button1Click() {
    FrameReleases r;
    for (int e = 1; e <= 12; ++e) {
        r.REL[static_cast<std::size_t>(e)] = release_[e]->isChecked() ? 1 : 0;
        if (!spring_[e] || !release_[e]->isChecked()) continue;
        // Every box is converted before any frame changes; a bad one is named.
        try {
            r.RELK[static_cast<std::size_t>(e)] = formkit::real(spring_[e]);
        } catch (const EConvertError& err) {
            showError(QString::fromUtf8(err.what()));
            spring_[e]->setFocus();
            spring_[e]->selectAll();
            return;
        }
    }
    const std::string refusal = ASSIGN_FRAME_RELEASES(ws_, r);
    if (!refusal.empty()) {
        showError(QString::fromStdString(refusal));
        return;
    }
    close();
}

}  // namespace kavrel
