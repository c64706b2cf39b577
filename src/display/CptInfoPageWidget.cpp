/*
 * Binds a test-information record (TCptInfoFields) to the page's Qt editors, which are held in
 * TEditors. ShowFields writes a record into the editors and keeps the whole record in FHidden.
 * Fields starts from that copy and overwrites it with what the editors hold, so values that have
 * no editor, and choices with nothing ticked, pass through unchanged. FFilling is raised whenever
 * the code itself changes editors, so the handlers set up in ConnectEditors react only to the
 * operator. Visibility of groups is derived from the record, typing in chosen fields is forwarded
 * as signals, number fields report through guards, and "File name:" is capped by a key filter.
 */
#include "display/CptInfoPageWidget.h"

#include "display/CptInfoPageEditors.h"
#include "display/NumberFieldGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include <string>
#include <vector>

namespace terravox {

namespace {

// Text and Std convert between the record's std::string and QString; Qt reads and writes the
// std::string as UTF-8.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

std::string Std(const QString& text) {
    return text.toStdString();
}

// setText puts the cursor at the end: a field the operator is typing in is
// only rewritten when its text really changes.
void SetLine(QLineEdit* edit, const std::string& text) {
    const QString shown = Text(text);
    if (edit->text() != shown)
        edit->setText(shown);
}

// The stored lines are joined with '\n', so {"a","b"} shows as "a" and "b" on two lines; as with
// SetLine, the memo is only rewritten when the joined text differs.
void SetLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
    QStringList texts;
    for (const std::string& line : lines)
        texts << Text(line);
    const QString shown = texts.join(QLatin1Char('\n'));
    if (memo->toPlainText() != shown)
        memo->setPlainText(shown);
}

// An empty memo has no lines, as the stored line lists expect.
std::vector<std::string> Lines(const QPlainTextEdit* memo) {
    std::vector<std::string> lines;
    const QString text = memo->toPlainText();
    // Without this check, splitting "" would yield one empty line; "a\n" still reads back as
    // {"a",""}.
    if (text.isEmpty())
        return lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(Std(line));
    return lines;
}

// A choice outside the group or the list shows nothing ticked and reads back
// unchanged.
void Choose(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group will not let its last checked button be unchecked, so exclusivity is
    // lifted while every button is cleared.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

// checkedId is -1 when no button is ticked; the caller's current value is then returned, so an
// untouched group leaves the record as it was.
int Chosen(const QButtonGroup* group, int unchanged) {
    const int id = group->checkedId();
    return id >= 0 ? id : unchanged;
}

// Enum choices go through their int value, so button ids must equal the enum ordinals.
template <typename E> E Chosen(const QButtonGroup* group, E unchanged) {
    return static_cast<E>(Chosen(group, static_cast<int>(unchanged)));
}

// An index outside the list becomes -1, which shows the combo with nothing selected.
void Choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

int Chosen(const QComboBox* combo, int unchanged) {
    const int index = combo->currentIndex();
    return index >= 0 ? index : unchanged;
}

template <typename E> E Chosen(const QComboBox* combo, E unchanged) {
    return static_cast<E>(Chosen(combo, static_cast<int>(unchanged)));
}

template <typename E> int Ordinal(E value) {
    return static_cast<int>(value);
}

// QLineEdit's default maximum length, used when the record sets no limit.
constexpr int NoLengthLimit = 32767;

} // namespace

// The editors must exist and be connected before ShowFields runs; FFilling keeps that first fill
// from triggering the handlers.
TCptInfoPageWidget::TCptInfoPageWidget(QWidget* parent)
    : QWidget(parent), FEditors(std::make_unique<TEditors>()) {
    BuildLayout();
    ConnectEditors();
    // A new page shows the defaults until the prefill arrives.
    ShowFields(TCptInfoFields{});
}

TCptInfoPageWidget::~TCptInfoPageWidget() = default;

void TCptInfoPageWidget::ConnectEditors() {
    TEditors& e = *FEditors;
    connect(e.Next, &QPushButton::clicked, this, &TCptInfoPageWidget::nextClicked);
    connect(e.Stop, &QPushButton::clicked, this, &TCptInfoPageWidget::stopClicked);

    // textEdited comes from typing only, never from ShowFields.
    for (QLineEdit* edit :
         {e.ProjectNumber, e.CptTestNo, e.Client, e.ClientRepresentative, e.ClientCptTestNo})
        connect(edit, &QLineEdit::textEdited, this, &TCptInfoPageWidget::projectNumberEdited);
    for (QLineEdit* edit : {e.CoorNorthSouth, e.CoorEastWest})
        connect(edit, &QLineEdit::textEdited, this, &TCptInfoPageWidget::coordinateEdited);

    // Key presses in "File name:" go through eventFilter first, where KeyRefused may swallow them.
    e.FileName->installEventFilter(this);
    for (QLineEdit* edit :
         {e.GroundLevel, e.StartDepth, e.PredrillDepth, e.LocalGridXOffset, e.LocalGridYOffset}) {
        // Guards are kept in page order, so ShowNumberProblem reports the earliest field in error.
        TNumberFieldGuard* guard = TNumberFieldGuard::Attach(edit);
        FNumberGuards.push_back(guard);
        connect(guard, &TNumberFieldGuard::problemChanged, this, [this] { ShowNumberProblem(); });
    }

    // Re-derives visibility from the editors after an operator change; while filling, this is
    // skipped because ShowFields applies visibility itself at its end.
    const auto refresh = [this] {
        if (!FFilling)
            ApplyVisibility();
    };
    for (QButtonGroup* group : {e.SaturationFluid, e.StandardECPT, e.StandardMCPT})
        connect(group, &QButtonGroup::idToggled, this, refresh);
    for (QComboBox* combo : {e.RefLevel, e.PredrillingType, e.BackfillingType})
        connect(combo, &QComboBox::currentIndexChanged, this, refresh);
    connect(e.UseCoordinateSystem, &QCheckBox::toggled, this, refresh);
    connect(e.CoordinateSystem, &QComboBox::currentIndexChanged, this, [this] {
        if (FFilling)
            return;
        // Once the list changes the other-system text follows the list.
        FHidden.OtherCoordinateSystemShownAtStart = false;
        ApplyVisibility();
    });

    // idToggled fires for the button being unticked as well, so only the newly checked one acts.
    // Id 1 means "TE2" and any other id means "TE1". The adjusted record is then pushed back to
    // both editors.
    connect(e.TestType, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (FFilling || !checked)
            return;
        TCptInfoFields fields = Fields();
        ChooseTestType(fields, id == 1 ? "TE2" : "TE1");
        CoupleTestType(fields);
    });
    // Switching pore pressure can change the test type, so the two editors are written back
    // together.
    connect(e.UsePorePressure, &QCheckBox::toggled, this, [this](bool on) {
        if (FFilling)
            return;
        TCptInfoFields fields = Fields();
        SwitchPorePressure(fields, on);
        CoupleTestType(fields);
    });
}

// FFilling is raised so that setChecked and Choose do not re-enter the two handlers above and
// loop. The test type is also stored in FHidden so that Fields keeps it even if no button ends up
// ticked.
void TCptInfoPageWidget::CoupleTestType(const TCptInfoFields& fields) {
    FFilling = true;
    FEditors->UsePorePressure->setChecked(fields.UsePorePressure);
    Choose(FEditors->TestType, fields.TestType == "TE2" ? 1 : 0);
    FHidden.TestType = fields.TestType;
    FFilling = false;
}

void TCptInfoPageWidget::ShowFields(const TCptInfoFields& f) {
    TEditors& e = *FEditors;
    FFilling = true;
    // The whole record is kept first, so fields without editors survive the next Fields call.
    FHidden = f;
    SetLine(e.OperatorName, f.OperatorName);
    SetLine(e.ProjectName, f.ProjectName);
    // A limit of 0 or less means none: MaxNumberLength 8 caps both fields at 8, and 0 gives 32767.
    const int numberLength = f.MaxNumberLength > 0 ? f.MaxNumberLength : NoLengthLimit;
    // setMaxLength sets the text again, cursor and all.
    for (QLineEdit* edit : {e.ProjectNumber, e.CptTestNo}) {
        if (edit->maxLength() != numberLength)
            edit->setMaxLength(numberLength);
    }
    SetLine(e.ProjectNumber, f.ProjectNumber);
    SetLine(e.CptTestNo, f.CptTestNo);
    SetLine(e.ClientRepresentative, f.ClientRepresentative);
    SetLine(e.Client, f.Client);
    SetLine(e.ClientCptTestNo, f.ClientCptTestNo);
    SetLine(e.FileName, f.FileName);
    SetLine(e.Location, f.Location);
    SetLine(e.GroundLevel, f.GroundLevel);
    SetLine(e.StartDepth, f.StartDepth);
    SetLine(e.Capacity, f.Capacity);
    SetLines(e.Description, f.Description);
    SetLines(e.RemarksBeforehand, f.RemarksBeforehand);
    Choose(e.AnchoringUsed, f.AnchoringUsed ? 1 : 0);
    Choose(e.FrictionReducerUsed, f.FrictionReducerUsed ? 1 : 0);

    // The instrument group turns red when the record marks the instrument as missing; otherwise
    // the style is cleared.
    e.InstrumentText->setText(Text(f.InstrumentText));
    e.InstrumentGroup->setStyleSheet(f.InstrumentMissing ? QStringLiteral("color: red")
                                                         : QString());
    e.UsePorePressure->setChecked(f.UsePorePressure);
    Choose(e.PositionFilter, Ordinal(f.PositionFilter));
    Choose(e.SaturationFluid, Ordinal(f.SaturationFluid));
    SetLine(e.OtherSaturationFluid, f.OtherSaturationFluid);

    Choose(e.RefLevel, f.RefLevelIndex);
    SetLine(e.OwnRefLevel, f.OwnRefLevel);
    e.UseCoordinateSystem->setChecked(f.UseCoordinateSystem);
    Choose(e.CoordinateSystem, f.CoordinateSystemIndex);
    SetLine(e.OtherCoordinateSystem, f.OtherCoordinateSystem);
    SetLine(e.CoorNorthSouth, f.CoorNorthSouth);
    SetLine(e.CoorEastWest, f.CoorEastWest);
    SetLine(e.NorthSouth, f.NorthSouth);
    SetLine(e.EastWest, f.EastWest);
    SetGpsLabels(QString::fromStdString(f.GpsInformation), QString::fromStdString(f.GpsHeading));
    SetLine(e.LocalGridXOffset, f.LocalGridXOffset);
    SetLine(e.LocalGridYOffset, f.LocalGridYOffset);

    Choose(e.PredrillingType, Ordinal(f.PredrillingType));
    SetLine(e.PredrillingText, f.PredrillingText);
    SetLine(e.PredrillDepth, f.PredrillDepth);
    Choose(e.BackfillingType, Ordinal(f.BackfillingType));
    SetLine(e.BackfillingText, f.BackfillingText);
    Choose(e.StandardECPT, Ordinal(f.StandardECPT));
    SetLine(e.StandardECPTOther, f.StandardECPTOther);
    Choose(e.StandardMCPT, Ordinal(f.StandardMCPT));
    SetLine(e.StandardMCPTOther, f.StandardMCPTOther);
    // "TE2" ticks id 1 and "TE1" ticks id 0; any other text unticks both, and Fields then keeps
    // FHidden's value.
    Choose(e.TestType, f.TestType == "TE2" ? 1 : f.TestType == "TE1" ? 0 : -1);
    Choose(e.ApplicationClass, f.ApplicationClassIndex);
    // Uses the record as given rather than reading it back from the editors.
    ApplyVisibility(f);
    FFilling = false;
}

void TCptInfoPageWidget::SetCaption(const std::string& text) {
    setWindowTitle(QString::fromStdString(text));
}

TCptInfoFields TCptInfoPageWidget::Fields() const {
    const TEditors& e = *FEditors;
    // Starting from FHidden keeps every field the page has no editor for.
    TCptInfoFields f = FHidden;
    f.OperatorName = Std(e.OperatorName->text());
    f.ProjectName = Std(e.ProjectName->text());
    f.ProjectNumber = Std(e.ProjectNumber->text());
    f.CptTestNo = Std(e.CptTestNo->text());
    f.ClientRepresentative = Std(e.ClientRepresentative->text());
    f.Client = Std(e.Client->text());
    f.ClientCptTestNo = Std(e.ClientCptTestNo->text());
    f.FileName = Std(e.FileName->text());
    f.Location = Std(e.Location->text());
    f.GroundLevel = Std(e.GroundLevel->text());
    f.StartDepth = Std(e.StartDepth->text());
    f.Capacity = Std(e.Capacity->text());
    f.Description = Lines(e.Description);
    f.RemarksBeforehand = Lines(e.RemarksBeforehand);
    // Id 1 means "used"; with nothing ticked, the stored flag is kept.
    f.AnchoringUsed = Chosen(e.AnchoringUsed, f.AnchoringUsed ? 1 : 0) == 1;
    f.FrictionReducerUsed = Chosen(e.FrictionReducerUsed, f.FrictionReducerUsed ? 1 : 0) == 1;

    f.UsePorePressure = e.UsePorePressure->isChecked();
    f.PositionFilter = Chosen(e.PositionFilter, f.PositionFilter);
    f.SaturationFluid = Chosen(e.SaturationFluid, f.SaturationFluid);
    f.OtherSaturationFluid = Std(e.OtherSaturationFluid->text());

    f.RefLevelIndex = Chosen(e.RefLevel, f.RefLevelIndex);
    f.OwnRefLevel = Std(e.OwnRefLevel->text());
    f.UseCoordinateSystem = e.UseCoordinateSystem->isChecked();
    f.CoordinateSystemIndex = Chosen(e.CoordinateSystem, f.CoordinateSystemIndex);
    f.OtherCoordinateSystem = Std(e.OtherCoordinateSystem->text());
    f.CoorNorthSouth = Std(e.CoorNorthSouth->text());
    f.CoorEastWest = Std(e.CoorEastWest->text());
    f.NorthSouth = Std(e.NorthSouth->text());
    f.EastWest = Std(e.EastWest->text());
    f.LocalGridXOffset = Std(e.LocalGridXOffset->text());
    f.LocalGridYOffset = Std(e.LocalGridYOffset->text());

    f.PredrillingType = Chosen(e.PredrillingType, f.PredrillingType);
    f.PredrillingText = Std(e.PredrillingText->text());
    f.PredrillDepth = Std(e.PredrillDepth->text());
    f.BackfillingType = Chosen(e.BackfillingType, f.BackfillingType);
    f.BackfillingText = Std(e.BackfillingText->text());
    f.StandardECPT = Chosen(e.StandardECPT, f.StandardECPT);
    f.StandardECPTOther = Std(e.StandardECPTOther->text());
    f.StandardMCPT = Chosen(e.StandardMCPT, f.StandardMCPT);
    f.StandardMCPTOther = Std(e.StandardMCPTOther->text());
    // Done by hand because the test type is stored as text, not as an ordinal; with no button
    // ticked, FHidden's text stays.
    const int testType = e.TestType->checkedId();
    if (testType >= 0)
        f.TestType = testType == 1 ? "TE2" : "TE1";
    f.ApplicationClassIndex = Chosen(e.ApplicationClass, f.ApplicationClassIndex);
    return f;
}

void TCptInfoPageWidget::ApplyVisibility() {
    ApplyVisibility(Fields());
}

void TCptInfoPageWidget::ApplyVisibility(const TCptInfoFields& fields) {
    TEditors& e = *FEditors;
    // InfoPageVisibility decides most groups from the record and its cone type.
    const TCptInfoVisibility v = InfoPageVisibility(fields, fields.ConeType);
    e.PorePressureGroup->setVisible(v.PorePressureGroup);
    e.OtherSaturationFluid->setVisible(v.OtherSaturationFluid);
    e.OwnRefLevel->setVisible(v.OwnRefLevel);
    e.CoordinateDetails->setVisible(v.CoordinateGroup);
    e.OtherCoordinateSystem->setVisible(v.OtherCoordinateSystem);
    // The hemisphere letters only mean something once the GPS put them there.
    e.NorthSouth->setVisible(!fields.NorthSouth.empty());
    e.EastWest->setVisible(!fields.EastWest.empty());
    e.PredrillingText->setVisible(v.OtherPredrilling);
    e.BackfillingText->setVisible(v.OtherBackfilling);
    e.ElectricalStandard->setVisible(v.ElectricalStandard);
    e.StandardECPTOther->setVisible(v.OtherStandardECPT);
    e.MechanicalStandard->setVisible(v.MechanicalStandard);
    e.StandardMCPTOther->setVisible(v.OtherStandardMCPT);
    e.TestTypeGroup->setVisible(v.TestType);
    e.NorthSouthLabel->setText(Text(v.NorthSouthLabel));
    e.EastWestLabel->setText(Text(v.EastWestLabel));
}

void TCptInfoPageWidget::SetGpsLabels(const QString& first, const QString& second) {
    FEditors->GpsLabel1->setText(first);
    FEditors->GpsLabel2->setText(second);
}

void TCptInfoPageWidget::ShowNumberProblem() {
    // The first field in error speaks for the page; its own tooltip says the same.
    QString problem;
    // Reports the first non-empty problem in guard order; when none is found, problem ends empty
    // and the label is hidden.
    for (const TNumberFieldGuard* guard : FNumberGuards) {
        problem = guard->Problem();
        if (!problem.isEmpty())
            break;
    }
    FEditors->NumberProblem->setText(problem);
    FEditors->NumberProblem->setVisible(!problem.isEmpty());
}

QString TCptInfoPageWidget::NumberProblem() const {
    return FEditors->NumberProblem->text();
}

bool TCptInfoPageWidget::KeyRefused(const QObject* watched, const QString& typed) const {
    // Only "File name:" is limited, and a key with no text (such as an arrow key) always passes.
    if (watched != FEditors->FileName || typed.isEmpty())
        return false;
    // Editing keys and shortcuts send control characters (Delete sends DEL).
    const char16_t first = typed.front().unicode();
    if (first < 0x20 || first == 0x7F)
        return false;
    // What the key would replace does not count against it.
    const QLineEdit* edit = FEditors->FileName;
    // Example: 20 characters with 5 selected leaves 15 kept, so typing "a" makes 16, which is then
    // compared with MaxInfoFileNameLength.
    const qsizetype kept = edit->text().size() - edit->selectedText().size();
    return kept + typed.size() > MaxInfoFileNameLength;
}

bool TCptInfoPageWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true consumes the key, so a refused key never reaches the editor; the beep
        // tells the operator why nothing appeared.
        if (KeyRefused(watched, key->text())) {
            QApplication::beep();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace terravox
