/*
 * Runs the modal "Comments on this CPT test" dialog. Execute loads the answers through SetValues,
 * runs exec() and then reads the editors back through Values. Close is accepted only when
 * ShowProblem finds no blocking problem from CommentsAfterTestProblem. The number guards on water
 * level and casing length rerun ShowProblem, and so does the No water box, which keeps the red
 * label current while the operator types. Escape is ignored and closeEvent refuses every close
 * except the one made inside Close's handler.
 */
#include "app/CommentsDialog.h"
#include "display/NumberFieldGuard.h"
#include "display/QtText.h"

// QObject has a tr() of its own; the program's texts go through terravox::tr().
#include "base/Translate.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace terravox {
// CustomizeWindowHint with only WindowTitleHint leaves the window without a close box.
TCommentsDialog::TCommentsDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FStopCriterion(Named(new QComboBox(this), "StopCriterionCombo")),
      FOtherStopCriterion(Named(new QLineEdit(this), "OtherStopCriterionEdit")),
      FWaterLevel(Named(new QLineEdit(this), "WaterLevelEdit")),
      FNoWater(Named(new QCheckBox(Text("No water"), this), "NoWaterCheck")),
      FHoleCollapsed(Named(new QCheckBox(Text("CPT hole collapsed"), this), "HoleCollapsedCheck")),
      FComments(Named(new QLineEdit(this), "CommentsEdit")),
      FCasingYes(Named(new QRadioButton(Text("Yes"), this), "CasingYesRadio")),
      FCasingNo(Named(new QRadioButton(Text("No"), this), "CasingNoRadio")),
      FCasingLength(Named(new QLineEdit(this), "CasingLengthEdit")),
      FProblem(Named(new QLabel(this), "ProblemLabel")) {
    setWindowTitle(Text("Comments on this CPT test"));
    setModal(true);
    FProblem->setStyleSheet(QStringLiteral("color: red"));
    FProblem->setWordWrap(true);
    // The problem label stays hidden until ShowProblem has text for it.
    FProblem->hide();

    // The combo keeps the order of StopCriterionTexts; its index is what Values stores, and
    // UpdateOtherVisible takes the last entry as "Other".
    for (const std::string& criterion : StopCriterionTexts())
        FStopCriterion->addItem(QString::fromStdString(criterion));
    connect(FStopCriterion, &QComboBox::currentIndexChanged, this,
            [this] { UpdateOtherVisible(); });

    // Depths and lengths: digits, one decimal mark and a leading sign; what
    // is refused says why in the field and beside "Close".
    FNumberGuards = {TNumberFieldGuard::Attach(FWaterLevel),
                     TNumberFieldGuard::Attach(FCasingLength)};
    // A guard's refusal text changes as keys are refused, and each change refreshes the label.
    for (TNumberFieldGuard* guard : FNumberGuards)
        connect(guard, &TNumberFieldGuard::problemChanged, this, [this] { ShowProblem(); });
    // Ticking or clearing No water can raise or remove the blocking conflict with a water depth,
    // so it is checked at once.
    connect(FNoWater, &QCheckBox::toggled, this, [this] { ShowProblem(); });

    auto* casing = new QButtonGroup(this);
    casing->addButton(FCasingYes);
    casing->addButton(FCasingNo);
    // The group makes Yes and No exclusive; No is the starting answer.
    FCasingNo->setChecked(true);

    auto* close = Named(new QPushButton(Text("Close"), this), "CloseButton");
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [this] {
        // A water depth beside "No water", or a field that holds no number,
        // would go into the files as a guess: the operator decides first.
        if (!ShowProblem())
            return;
        // FClosing is true only while accept() runs, so closeEvent lets this close through and
        // refuses every other.
        FClosing = true;
        accept();
        FClosing = false;
    });

    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel(Text("Criterion why the CPT test has been stopped"), this), row++, 0,
                    1, 3);
    grid->addWidget(FStopCriterion, row, 0);
    grid->addWidget(FOtherStopCriterion, row++, 1, 1, 2);
    grid->addWidget(new QLabel(Text("Water present at following depth:"), this), row, 0);
    grid->addWidget(FWaterLevel, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("[m]"), this), row++, 2);
    grid->addWidget(FNoWater, row++, 0, 1, 3);
    grid->addWidget(FHoleCollapsed, row++, 0, 1, 3);
    grid->addWidget(new QLabel(Text("Comments on this CPT test"), this), row++, 0, 1, 3);
    grid->addWidget(FComments, row++, 0, 1, 3);
    grid->addWidget(new QLabel(Text("Have casing tubes been placed?"), this), row, 0);
    auto* yesNo = new QHBoxLayout;
    yesNo->addWidget(FCasingYes);
    yesNo->addWidget(FCasingNo);
    grid->addLayout(yesNo, row++, 1, 1, 2);
    grid->addWidget(new QLabel(Text("Casing length:"), this), row, 0);
    grid->addWidget(FCasingLength, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("[m]"), this), row++, 2);
    grid->addWidget(FProblem, row++, 0, 1, 3);
    grid->addWidget(close, row, 2);

    // Sets the Other field for the starting criterion, since no index change has fired yet.
    UpdateOtherVisible();
}

bool TCommentsDialog::ShowProblem() {
    // A blocking problem replaces any guard text, and only it makes the result false. For example,
    // a refused key in the water level with no blocking problem shows the guard's text and returns
    // true.
    const std::string blocking = CommentsAfterTestProblem(Values());
    // A refused key names itself until the next change, though it blocks nothing.
    QString problem;
    // The first guard with a non-empty text wins; the others are not shown.
    for (const TNumberFieldGuard* guard : FNumberGuards) {
        if (problem.isEmpty())
            problem = guard->Problem();
    }
    if (!blocking.empty())
        problem = QString::fromStdString(blocking);
    FProblem->setText(problem);
    FProblem->setVisible(!problem.isEmpty());
    return blocking.empty();
}

QString TCommentsDialog::Problem() const {
    return FProblem->text();
}

// On an empty combo, both currentIndex() and count() - 1 are -1, so the Other field shows.
void TCommentsDialog::UpdateOtherVisible() {
    // The last criterion is "Other, namely:".
    FOtherStopCriterion->setVisible(FStopCriterion->currentIndex() == FStopCriterion->count() - 1);
}

// For example, a stored index of 7 with 7 criteria falls outside 0 to 6 and selects index 0.
void TCommentsDialog::SetValues(const TCommentsAfterTest& values) {
    // An index from an older or damaged settings file falls back to the first
    // criterion rather than to an empty choice.
    const int index =
        values.StopCriterionIndex >= 0 && values.StopCriterionIndex < FStopCriterion->count()
            ? values.StopCriterionIndex
            : 0;
    FStopCriterion->setCurrentIndex(index);
    FOtherStopCriterion->setText(QString::fromStdString(values.OtherStopCriterion));
    FWaterLevel->setText(QString::fromStdString(values.WaterLevel));
    FNoWater->setChecked(values.NoWater);
    FHoleCollapsed->setChecked(values.HoleCollapsed);
    FComments->setText(QString::fromStdString(values.Comments));
    (values.CasingUsed ? FCasingYes : FCasingNo)->setChecked(true);
    FCasingLength->setText(QString::fromStdString(values.CasingLength));
    // Needed here because setCurrentIndex to the index already shown emits no currentIndexChanged.
    UpdateOtherVisible();
}

// Water level and casing length go back as the raw field text; no number is parsed here.
TCommentsAfterTest TCommentsDialog::Values() const {
    TCommentsAfterTest values;
    values.StopCriterionIndex = FStopCriterion->currentIndex();
    values.OtherStopCriterion = FOtherStopCriterion->text().toStdString();
    values.WaterLevel = FWaterLevel->text().toStdString();
    values.NoWater = FNoWater->isChecked();
    values.HoleCollapsed = FHoleCollapsed->isChecked();
    values.Comments = FComments->text().toStdString();
    // CasingUsed is true only when Yes is checked.
    values.CasingUsed = FCasingYes->isChecked();
    values.CasingLength = FCasingLength->text().toStdString();
    return values;
}

// The values are read back however exec() ended; with Escape and the close box refused, that is
// through Close.
TCommentsAfterTest TCommentsDialog::Execute(const TCommentsAfterTest& values) {
    SetValues(values);
    // FShowing brackets the nested event loop, so Showing() is true while the dialog is open.
    FShowing = true;
    exec();
    FShowing = false;
    return Values();
}

void TCommentsDialog::keyPressEvent(QKeyEvent* event) {
    // Escape would end the dialog without "Close".
    if (event->key() == Qt::Key_Escape) {
        // An ignored Escape skips QDialog's handling, which would reject the dialog.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCommentsDialog::closeEvent(QCloseEvent* event) {
    // Refuses every close request except the one made while FClosing is set.
    if (FClosing)
        event->accept();
    else
        event->ignore();
}

} // namespace terravox
