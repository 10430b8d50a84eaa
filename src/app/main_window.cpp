#include "app/main_window.h"

#include "app/artwork.h"
#include "app/command_bindings.h"
#include "app/menu_bar.h"
#include "app/tab_geometry.h"
#include "app/tab_strip.h"
#include "app/tab_strip_accessible.h"
#include "core/prompt_queue.h"
#include "core/twips.h"
#include "editor/editor_box.h"
#include "editor/html_display.h"
#include "files/cut_off_save_offer.h"
#include "files/external_changes.h"
#include "files/settings_directory.h"
#include "files/settings_file.h"
#include "help/help_commands.h"
#include "platform/platform.h"
#include "recovery/recovery_offer.h"
#include "recovery/recovery_recorder.h"
#include "recovery/recovery_store.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMenuBar>

namespace {

// Each slot's box and strip picture, by slot number.
constexpr const char *BoxNames[3] = {"Text1", "Text2", "Text3"};
constexpr const char *PictureNames[3] = {"Picture4", "Picture2", "Picture3"};

// The inner area at start, and where its top-left corner lies on the screen.
constexpr int StartLeft = 1410, StartTop = 1650, StartWidth = 7065, StartHeight = 4710;
constexpr int BoxMargin = 15;
constexpr int TabBarHeight = 510;

// Gives the widget a background colour of its own, the desktop's, so that a colour later given
// to the main window (by Preset Colors) shows only in the window's own background, around the
// editor boxes; again each time the desktop's palette changes, so a switch to a dark theme
// reaches the boxes, the tabs and the menu bar.
class OwnBackground : public QObject
{
public:
    explicit OwnBackground(QWidget &widget) : QObject(&widget), widget_(widget)
    {
        take();
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The desktop's change reaches a child as a change of its palette.
        if (watched == &widget_ && !taking_ &&
            (event->type() == QEvent::ApplicationPaletteChange ||
             event->type() == QEvent::PaletteChange))
            take();
        return QObject::eventFilter(watched, event);
    }

private:
    void take()
    {
        const QPalette desktop = QApplication::palette(&widget_);
        QPalette palette = widget_.palette();
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            const auto g = QPalette::ColorGroup(group);
            palette.setBrush(g, QPalette::Window, desktop.brush(g, QPalette::Window));
        }
        taking_ = true;
        widget_.setPalette(palette);
        taking_ = false;
    }

    QWidget &widget_;
    bool taking_ = false;
};

void keepOwnColours(QWidget *widget)
{
    new OwnBackground(*widget);
}

} // namespace

MainWindow::MainWindow(Platform &platform, QWidget *parent)
    : QMainWindow(parent), platform_(platform)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(TitleFor(QString()));
    setWindowIcon(programIcon());

    menu_ = new MenuBar(*menuBar());
    workspace_ = std::make_unique<Workspace>(platform, *this, *menu_);

    area_ = new QWidget(this);
    area_->setObjectName(QStringLiteral("innerArea"));
    setCentralWidget(area_);
    area_->installEventFilter(this);

    installTabStripAccessibility();
    tabBar_ = new TabBarPicture(area_);
    connect(tabBar_, &TabBarPicture::tabChosen, this, &MainWindow::makeActive);
    for (int number = 1; number <= 3; ++number) {
        DocumentSlot &slot = workspace_->slot(number);
        slot.number = number;
        slot.textBox = new EditorBox(area_);
        slot.textBox->setObjectName(QString::fromLatin1(BoxNames[number - 1]));
        slot.textBox->setAccessibleName(QString::fromLatin1(TabCaptions[number - 1]));
        slot.textBox->setVisible(number == 1);
        setHtmlDisplay(*slot.textBox, true);
        auto *picture = new TabPicture(number, tabBar_);
        picture->setObjectName(QString::fromLatin1(PictureNames[number - 1]));
        picture->setVisible(number == 1);
        slot.tabImage = picture;

        connect(slot.textBox, &EditorBox::textChanged, this, [&slot] { MarkChanged(slot); });
        connect(picture, &TabPicture::pressed, this, &MainWindow::SwitchSlot);
        connect(slot.textBox, &EditorBox::cutKeyPressed, this,
                [this] { commands_.run(Command::Cut); });
        connect(slot.textBox, &EditorBox::copyKeyPressed, this,
                [this] { commands_.run(Command::Copy); });
        connect(slot.textBox, &EditorBox::pasteKeyPressed, this,
                [this] { commands_.run(Command::Paste); });
        connect(slot.textBox, &EditorBox::undoKeyPressed, this,
                [this] { commands_.run(Command::Undo); });
    }
    tabBar_->raise();
    keepOwnColours(menuBar());
    keepOwnColours(tabBar_);
    for (const DocumentSlot &slot : workspace_->documentSlots)
        keepOwnColours(slot.textBox);

    connect(menu_, &MenuBar::commandChosen, this,
            [this](Command command, int index) { commands_.run(command, index); });
    bindings_ = std::make_unique<CommandBindings>(*workspace_, commands_);

    const int menuHeight = menuBar()->sizeHint().height();
    setGeometry(px(StartLeft), px(StartTop) - menuHeight, px(StartWidth),
                px(StartHeight) + menuHeight);
    workspace_->slot(1).textBox->setFocus();

    StartUp();
}

MainWindow::~MainWindow()
{
    // Before the boxes it listens to, and before the store whose folder it writes in.
    externalChanges_.reset();
    recorder_.reset();
    recoveryStore_.reset();
}

EditorBox *MainWindow::editor(int number) const
{
    return workspace_->slot(number).textBox;
}

void MainWindow::StartUp()
{
    Workspace &ws = *workspace_;
    ws.HelpFilePath = helpFilePath(platform_, EditorHelpFile);
    ws.ActiveSlot = &ws.slot(1);
    ws.SettingsDirectory =
        SettingsDirectoryFor(platform_.windowsDirectory(), platform_.systemDirectory());
    LayoutEditors();
    ReadSettings(ws);
    // Key preview: every key press in this window is seen before the focused box gets it.
    qApp->installEventFilter(this);
    startKeepingWatch();
}

void MainWindow::startKeepingWatch()
{
    Workspace &ws = *workspace_;
    prompts_ = std::make_unique<PromptQueue>();
    recoveryStore_ = std::make_unique<RecoveryStore>(platform_.stateDirectory());
    recorder_ = std::make_unique<RecoveryRecorder>(ws, *recoveryStore_);
    externalChanges_ = std::make_unique<ExternalChanges>(ws, *prompts_);
    ws.slotSaved = [this](DocumentSlot &slot) {
        recorder_->slotSaved(slot);
        externalChanges_->slotSaved(slot);
    };
    ws.fileChangedOnDisk = [this](DocumentSlot &slot) { recorder_->fileChangedOnDisk(slot); };
    ws.programEnding = [this] { recorder_->removeAll(); };
    connect(recorder_.get(), &RecoveryRecorder::recordingFailed, this, [this](const QString &why) {
        // At logout nobody is there to read it.
        if (sessionEnding_)
            return;
        prompts_->post([this, why] {
            platform_.messageBox(this, recordingFailedNotice(recoveryStore_->folder(), why),
                                 MessageTitle, MessageStyle::Ok | MessageStyle::IconExclamation);
        });
    });
    // Once the window is up: pages that saves of programs now gone left half written, then
    // the records of those programs.
    prompts_->post([this] { OfferCutOffSaves(*workspace_, platform_.stateDirectory()); });
    prompts_->post([this] { OfferRecovery(*workspace_, *recoveryStore_, *recorder_); });
#ifndef QT_NO_SESSIONMANAGER
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { EndSession(); });
#endif
}

void MainWindow::EndSession()
{
    if (sessionEnding_)
        return;
    sessionEnding_ = true;
    recorder_->keepAllNow();
    // Every window closes without a word (closeEvent), and the program ends.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void MainWindow::LayoutEditors()
{
    // In pixels; the margins and the bar are whole pixels at 15 twips each.
    const QSize inner = area_->size();
    const int margin = px(BoxMargin);
    const int width = std::max(0, inner.width() - 2 * margin);
    const int height = std::max(0, inner.height() - px(TabBarHeight));
    for (const DocumentSlot &slot : workspace_->documentSlots)
        slot.textBox->setGeometry(margin, margin, width, height);
    tabBar_->setGeometry(0, inner.height() - px(TabBarHeight), inner.width(), px(TabBarHeight));
}

void MainWindow::SwitchSlot(int x)
{
    if (const int slot = tabAt(x))
        makeActive(slot);
}

void MainWindow::makeActive(int number)
{
    Workspace &ws = *workspace_;
    DocumentSlot &active = ws.slot(number);
    active.tabImage->show();
    for (DocumentSlot &slot : ws.documentSlots) {
        if (&slot != &active)
            slot.tabImage->hide();
    }
    // A focused box that is hidden keeps the focus (an editable text box refuses to pass it
    // on), and keys typed next would go into a document nobody sees: the box now shown takes
    // it over.
    QWidget *const focused = focusWidget();
    active.textBox->show();
    for (DocumentSlot &slot : ws.documentSlots) {
        if (&slot != &active) {
            slot.textBox->hide();
            if (focused == slot.textBox)
                active.textBox->setFocus(Qt::OtherFocusReason);
        }
    }
    ws.ActiveSlot = &active;
    ws.ShowTitle(active.filePath);
    tellShownTab(*tabBar_, number);
}

void MainWindow::MarkChanged(DocumentSlot &slot)
{
    slot.changeState = ChangeState::Changed;
}

void MainWindow::ForgetUndoText()
{
    // The undo text is offered back only by the very next command: any key in this window
    // forgets it before the key does its work; keys of the dialogs, other windows, do not.
    workspace_->UndoText.clear();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The texts are in their records, for the next start; nothing is asked or removed.
    if (sessionEnding_) {
        event->accept();
        return;
    }
    // Not in the middle of a command, which Exit could not run beside.
    if (commands_.running()) {
        event->ignore();
        return;
    }
    Workspace &ws = *workspace_;
    // A Cancel left over from Play Browser must not refuse this close.
    if (ws.exitFlag == ExitFlag::Cancel)
        ws.exitFlag = ExitFlag::Open;
    commands_.run(Command::Exit);
    if (ws.exitFlag == ExitFlag::Cancel) {
        ws.exitFlag = ExitFlag::Open;
        event->ignore();
        return;
    }
    event->accept();
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && externalChanges_)
        externalChanges_->windowActivated();
    QMainWindow::changeEvent(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == area_ && type == QEvent::Resize) {
        LayoutEditors();
    } else if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this)
            ForgetUndoText();
    }
    return QMainWindow::eventFilter(watched, event);
}
