// The main window's commands: the tool bar, the "Projects" menu, the
// keyboard, the arrangement of the sounding windows and the opening of files.

#include "app/InformationBox.h"
#include "app/mainform.h"
#include "base/Version.h"
#include "display/QtText.h"

#include "acquisition/SoundingProcedure.h"
#include "base/AsciiCase.h"
#include "base/Prompts.h"
#include "display/ChartFrm.h"
#include "display/ChartGroup.h"
#include "display/Fonts.h"
#include "files/GEF_Import.h"
#include "files/SoundingFileChain.h"
#include "files/TVXLogFile_Import.h"
#include "model/CPTclass.h"
#include "model/SignalSetBuilder.h"

#include "base/Translate.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <filesystem>

namespace terravox {

namespace {

// Commands whose windows come with later work: shown, never enabled.
const char* const kNotAvailableYet = "Not available in this version yet.";

} // namespace

void TMainAppForm::CreateCommands() {
    auto* bar = addToolBar(Text("Commands"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto add = [this, bar](TMainCommand command, const char* caption, const char* name,
                                 auto slot) {
        QAction* action = bar->addAction(Text(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        FCommands[command] = action;
        return action;
    };
    add(TMainCommand::mcStartCPT, "Start CPT", "StartCPT", [this] { FProcedure->StartCPTClick(); });
    add(TMainCommand::mcStopCPT, "Stop CPT", "StopCPT", [this] { FProcedure->StopCPTClick(); });
    add(TMainCommand::mcStartDiss, "Start diss", "StartDiss",
        [this] { FProcedure->StartDissClick(); });
    add(TMainCommand::mcStopDiss, "Stop diss", "StopDiss", [this] { FProcedure->StopDissClick(); });
    add(TMainCommand::mcInstruments, "Instruments", "Instruments",
        [this] { InstrumentsButtonClick(); });
    // Dissipation tests follow the procedure's enabling, off until recording.
    for (TMainCommand command : {TMainCommand::mcStartDiss, TMainCommand::mcStopDiss})
        FCommands[command]->setEnabled(false);

    CreateProjectsMenu();
    FProjectsButton = new QToolButton(bar);
    FProjectsButton->setObjectName(QStringLiteral("Projects"));
    FProjectsButton->setText(Text("Projects"));
    FProjectsButton->setMenu(FProjectsMenu);
    FProjectsButton->setPopupMode(QToolButton::InstantPopup);
    QAction* projects = bar->addWidget(FProjectsButton);
    FCommands[TMainCommand::mcProjects] = projects;

    add(TMainCommand::mcSettings, "Settings", "Settings", [this] { SettingsButtonClick(); });
    FInformationAction = bar->addAction(Text("Information"));
    FInformationAction->setObjectName(QStringLiteral("Information"));
    connect(FInformationAction, &QAction::triggered, this, [this] { ShowInformationBox(); });

    // Qt shows tooltips only in the active window; a grey command must say
    // why also while the operator's eyes come from another window (a second
    // screen, the logger's own program, a desktop without a window manager).
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

void TMainAppForm::CreateProjectsMenu() {
    FProjectsMenu = new QMenu(this);
    FProjectsMenu->setObjectName(QStringLiteral("ProjectsMenu"));
    FProjectsMenu->setFont(CalibriFont(16));
    const auto add = [this](const char* caption, const char* name) {
        QAction* action = FProjectsMenu->addAction(Text(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    connect(add("Open cpt", "OpenCpt"), &QAction::triggered, this,
            [this] { ProjectsButtonClick(); });
    connect(add("Open diss", "OpenDiss"), &QAction::triggered, this,
            [this] { ChartPpdOpenMenuItemClick(); });
    QAction* drillingPlan = add("View drilling plan", "DrillingPlan");
    drillingPlan->setEnabled(false);
    drillingPlan->setToolTip(Text(kNotAvailableYet));
    QMenu* email = FProjectsMenu->addMenu(Text("Email"));
    email->setObjectName(QStringLiteral("EmailMenu"));
    QAction* emailFile = email->addAction(Text("File..."));
    emailFile->setEnabled(false);
    emailFile->setToolTip(Text(kNotAvailableYet));
    FProjectsMenu->setToolTipsVisible(true);
    email->setToolTipsVisible(true);
    FProjectsMenu->addSeparator();

    QAction* cascade = add("Cascade", "Cascade");
    QAction* tileVertical = add("Tile Vertical", "TileVertical");
    QAction* tileHorizontal = add("Tile Horizontal", "TileHorizontal");
    const auto arrange = [this](TWindowShowState state) {
        WindowShowState = state;
        ArrangeWindows();
    };
    connect(cascade, &QAction::triggered, this,
            [arrange] { arrange(TWindowShowState::wstCascade); });
    connect(tileVertical, &QAction::triggered, this,
            [arrange] { arrange(TWindowShowState::wstTileVert); });
    connect(tileHorizontal, &QAction::triggered, this,
            [arrange] { arrange(TWindowShowState::wstTileHori); });
    FProjectsMenu->addSeparator();
    connect(add("Close all", "CloseAll"), &QAction::triggered, this,
            [this] { CloseAllChildren(); });
    connect(add("Close", "CloseActive"), &QAction::triggered, this,
            [this] { FMdiArea->closeActiveSubWindow(); });

    // The arrangement commands need child windows; their captions are
    // translated anew each time the menu opens.
    connect(FProjectsMenu, &QMenu::aboutToShow, this,
            [this, cascade, tileVertical, tileHorizontal] {
                const bool children = !FMdiArea->subWindowList().isEmpty();
                for (QAction* action : {cascade, tileVertical, tileHorizontal})
                    action->setEnabled(children);
                tileVertical->setText(Text("Tile Vertical"));
                tileHorizontal->setText(Text("Tile Horizontal"));
            });
}

QAction& TMainAppForm::Command(TMainCommand command) const {
    return *FCommands.at(command);
}

void TMainAppForm::SetCommandEnabled(TMainCommand command, bool enabled) {
    FCommands.at(command)->setEnabled(enabled);
}

// ---- Windows ----

namespace {

// Arranged windows stay readable: captions and axis numbers need about this
// much room (less only when the workspace itself is smaller).
constexpr QSize ReadableChildSize(640, 480);
// How far each cascaded window stands from the one before.
constexpr int CascadeStep = 28;

// Where window `index` of `count` goes in a workspace of `area`. Windows that
// cannot all have the readable size overlap instead of shrinking.
QRect ArrangedGeometry(TWindowShowState state, int index, int count, QSize area) {
    const QSize minimum = ReadableChildSize.boundedTo(area);
    const auto spread = [index, count](int free) {
        return count > 1 ? index * std::max(free, 0) / (count - 1) : 0;
    };
    switch (state) {
    case TWindowShowState::wstTileVert: {
        const int width = std::max(area.width() / count, minimum.width());
        return {spread(area.width() - width), 0, width, area.height()};
    }
    case TWindowShowState::wstTileHori: {
        const int height = std::max(area.height() / count, minimum.height());
        return {0, spread(area.height() - height), area.width(), height};
    }
    case TWindowShowState::wstCascade:
        break;
    }
    const QSize size(std::max(area.width() - (count - 1) * CascadeStep, minimum.width()),
                     std::max(area.height() - (count - 1) * CascadeStep, minimum.height()));
    // Past the workspace's corner the cascade starts again at the top left.
    const int steps =
        1 + std::min(area.width() - size.width(), area.height() - size.height()) / CascadeStep;
    const int offset = (index % std::max(steps, 1)) * CascadeStep;
    return {QPoint(offset, offset), size};
}

} // namespace

void TMainAppForm::ArrangeWindows() {
    const QList<QMdiSubWindow*> children = FMdiArea->subWindowList(QMdiArea::StackingOrder);
    if (children.isEmpty())
        return;
    const QSize area = FMdiArea->viewport()->size();
    const int count = static_cast<int>(children.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* child = children[i];
        child->showNormal();
        child->setGeometry(ArrangedGeometry(WindowShowState, i, count, area));
    }
}

void TMainAppForm::CloseAllChildren() {
    QList<QMdiSubWindow*> children = FMdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        (*it)->close();
}

void TMainAppForm::ShowInformationBox() {
    TInformationBox box(QStringLiteral("TVX Terravox ") + QString::fromLatin1(VersionText), this);
    box.exec();
}

// ---- Files ----

void TMainAppForm::ProjectsButtonClick() {
    const std::string last = FCurrentCPT->FileName;
    const QString start = last.empty() ? QString::fromStdString(FSettings.ProjectDirStr)
                                       : QFileInfo(QString::fromStdString(last)).absolutePath();
    const QStringList files = QFileDialog::getOpenFileNames(
        this, Text("Open cpt(s)"), start,
        Text("CPT file(s)") + QStringLiteral(" (*.TVO *.tvo *.0* *.gef *.GEF *.BRX *.brx);;") +
            Text("all file types (*.*)") + QStringLiteral(" (*)"));
    OpenCptFiles(files);
}

void TMainAppForm::OpenCptFiles(const QStringList& fileNames) {
    // Each opened sounding comes up maximised on top of the others, as the
    // running test's window does; Cascade and Tile arrange them on request.
    for (const QString& fileName : fileNames) {
        if (OpenCptFile(fileName) == nullptr) {
            // Several files may be chosen at once: say which one was refused.
            FPrompts->Error(terravox::tr("Unknown file type.") + "\n" + fileName.toStdString());
            return;
        }
    }
}

TChartFrm* TMainAppForm::OpenCptFile(const QString& FileName) {
    TChartFrm* form = NewChartForm();
    const std::filesystem::path path(FileName.toStdString());
    TTvoReadResult tvo;
    TSoundingFileKind kind = TSoundingFileKind::sfNone;
    if (EqualsNoCase(path.extension().string(), ".GEF")) {
        // The GEF reader alone, as the chain would, but with its reason.
        TGefCptReadResult gef;
        if (ReadGEFFileAndMakeACPT(form->ASounding(), path, &gef))
            kind = TSoundingFileKind::sfGef;
        else if (gef.Refusal == TGefRefusal::grDissipationFile)
            FPrompts->Error(
                terravox::tr(
                    "This is a dissipation file, not a sounding: open it with Open diss.") +
                "\n" + path.string());
    } else {
        kind = ReadSoundingFile(form->ASounding(), path, FSettings, &tvo);
    }
    if (kind == TSoundingFileKind::sfNone) {
        // The window goes with its child frame, unseen.
        ForgetChartForm(form);
        delete form->parentWidget();
        return nullptr;
    }
    if (Is_it_a_Magnetometer(&form->ASounding()))
        FContext.MAG_CPT_Force_TVX_format = true;
    // The samples are in the sounding already: bound now, they are drawn.
    if (kind == TSoundingFileKind::sfTvo)
        form->ConnectSignalsToChart(tvo.PorePressure, true);
    else if (kind == TSoundingFileKind::sfLegacyTvx)
        form->ConnectSignalsToChart(false, false);
    else
        form->ConnectSignalsToChart(true, false);
    form->ShowOpenedFile(FileName);
    return form;
}

// ---- Keyboard ----

bool TMainAppForm::ShortcutsAllowed(QObject* watched) const {
    if (QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this)
        return false;
    // A key the window takes is consumed where it is first seen; one it
    // leaves travels on to the parents and is looked at again there.
    QWidget* focus = QApplication::focusWidget();
    const QWidget* target = focus != nullptr ? focus : widget;
    // Typing into a field is typing, not a command.
    if (qobject_cast<const QLineEdit*>(target) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(target) != nullptr ||
        qobject_cast<const QTextEdit*>(target) != nullptr ||
        qobject_cast<const QPlainTextEdit*>(target) != nullptr)
        return false;
    if (auto* combo = qobject_cast<const QComboBox*>(target);
        combo != nullptr && combo->isEditable())
        return false;
    return true;
}

bool TMainAppForm::eventFilter(QObject* watched, QEvent* event) {
    // A key released while another program has the focus is never reported
    // to us: nothing counts as held once the window loses the focus.
    if ((event->type() == QEvent::WindowDeactivate && watched == this) ||
        event->type() == QEvent::ApplicationDeactivate)
        FHeldKeys.clear();
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool digit = key->key() >= Qt::Key_1 && key->key() <= Qt::Key_3;
        if (digit && !key->isAutoRepeat()) {
            if (event->type() == QEvent::KeyPress)
                FHeldKeys.insert(key->key());
            else
                FHeldKeys.erase(key->key());
        }
        if (event->type() == QEvent::KeyPress && ShortcutsAllowed(watched))
            return ApplicationEvents1ShortCut(key->key());
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainAppForm::ApplicationEvents1ShortCut(int key) {
    bool taken = ChartMovingScaling(key);
    const TSoundingStates before = FProcedure->SoundingStates();
    if (key == Qt::Key_S || key == Qt::Key_D) {
        FProcedure->HandleShortcutKey(key == Qt::Key_S ? 'S' : 'D');
        taken = true;
    }
    if (before == TSoundingStates::sdStarted &&
        (FContext.MAG_CPT_Force_TVX_format || FSettings.UseSMP))
        taken = ChartMovingScaling(key) || taken;
    return taken;
}

bool TMainAppForm::ChartMovingScaling(int arrowKey) {
    if (arrowKey != Qt::Key_Left && arrowKey != Qt::Key_Right && arrowKey != Qt::Key_Up &&
        arrowKey != Qt::Key_Down)
        return false;
    QMdiSubWindow* child = FMdiArea->activeSubWindow();
    auto* form = child != nullptr ? qobject_cast<TChartFrm*>(child->widget()) : nullptr;
    if (form == nullptr)
        return false;
    bool changed = false;
    for (int held : FHeldKeys)
        changed = form->MagCharts().ChartMovingScaling(held - Qt::Key_0, arrowKey) || changed;
    return changed;
}

} // namespace terravox
