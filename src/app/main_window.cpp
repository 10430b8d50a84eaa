#include "app/main_window.h"

#include "app/artwork.h"
#include "app/edit_commands.h"
#include "app/editor_box.h"
#include "app/help_commands.h"
#include "app/menu_bar.h"
#include "app/settings_directory.h"
#include "app/tab_strip.h"
#include "app/twips.h"
#include "dialogs/browser_commands.h"
#include "dialogs/colors_dialog.h"
#include "files/file_commands.h"
#include "files/settings_file.h"
#include "html/quick_codes.h"
#include "platform/platform.h"
#include "search/search_commands.h"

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

// Makes every colour of the widget its own, so that a colour later given to the main window
// (by Preset Colors) shows only in the window's own background, around the editor boxes.
void keepOwnColours(QWidget *widget)
{
    QPalette palette = widget->palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            palette.setBrush(g, r, palette.brush(g, r));
        }
    }
    widget->setPalette(palette);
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
    edit_ = std::make_unique<EditCommands>(*workspace_);

    area_ = new QWidget(this);
    area_->setObjectName(QStringLiteral("innerArea"));
    setCentralWidget(area_);
    area_->installEventFilter(this);

    picture1_ = new TabBarPicture(area_);
    for (int number = 1; number <= 3; ++number) {
        DocumentSlot &slot = workspace_->slot(number);
        slot.number = number;
        slot.textBox = new EditorBox(area_);
        slot.textBox->setObjectName(QString::fromLatin1(BoxNames[number - 1]));
        slot.textBox->setVisible(number == 1);
        auto *picture = new TabPicture(number, picture1_);
        picture->setObjectName(QString::fromLatin1(PictureNames[number - 1]));
        picture->setVisible(number == 1);
        slot.tabImage = picture;

        connect(slot.textBox, &QPlainTextEdit::textChanged, this, [&slot] { MarkChanged(slot); });
        connect(picture, &TabPicture::pressed, this, &MainWindow::SwitchSlot);
        connect(slot.textBox, &EditorBox::cutKeyPressed, this, [this] { edit_->Cut(); });
        connect(slot.textBox, &EditorBox::copyKeyPressed, this, [this] { edit_->Copy(); });
        connect(slot.textBox, &EditorBox::pasteKeyPressed, this, [this] { edit_->Paste(); });
        connect(slot.textBox, &EditorBox::undoKeyPressed, this, [this] { edit_->Undo(); });
    }
    picture1_->raise();
    keepOwnColours(menuBar());
    keepOwnColours(picture1_);
    for (const DocumentSlot &slot : workspace_->documentSlots)
        keepOwnColours(slot.textBox);

    connect(menu_, &MenuBar::commandChosen, this,
            [this](Command command, int index) { commands_.run(command, index); });
    installEditCommands(*edit_, commands_);
    installFileCommands(*workspace_, commands_);
    installQuickCodes(*workspace_, commands_);
    installColorsCommand(*workspace_, commands_);
    installBrowserCommands(*workspace_, commands_);
    installSearchCommands(*workspace_, commands_);
    installHelpCommands(*workspace_, commands_);

    const int menuHeight = menuBar()->sizeHint().height();
    setGeometry(px(StartLeft), px(StartTop) - menuHeight, px(StartWidth),
                px(StartHeight) + menuHeight);
    workspace_->slot(1).textBox->setFocus();

    StartUp();
}

MainWindow::~MainWindow() = default;

EditorBox *MainWindow::editor(int number) const
{
    return workspace_->slot(number).textBox;
}

void MainWindow::StartUp()
{
    Workspace &ws = *workspace_;
    ws.HelpFilePath = platform_.programDirectory() + QDir::separator() + "quillmrk.hlp";
    ws.ActiveSlot = &ws.slot(1);
    ws.SettingsDirectory =
        SettingsDirectoryFor(platform_.windowsDirectory(), platform_.systemDirectory());
    LayoutEditors();
    ReadSettings(ws);
    // Key preview: every key press in this window is seen before the focused box gets it.
    qApp->installEventFilter(this);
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
    picture1_->setGeometry(0, inner.height() - px(TabBarHeight), inner.width(), px(TabBarHeight));
}

void MainWindow::SwitchSlot(int x)
{
    if (x <= 1845)
        makeActive(1);
    else if (x <= 3450)
        makeActive(2);
    else if (x < 5115)
        makeActive(3);
}

void MainWindow::makeActive(int number)
{
    Workspace &ws = *workspace_;
    // Show the new slot before hiding the others, so that a focused box that is hidden hands
    // its focus on to the box now shown.
    DocumentSlot &active = ws.slot(number);
    active.tabImage->show();
    for (DocumentSlot &slot : ws.documentSlots) {
        if (&slot != &active)
            slot.tabImage->hide();
    }
    active.textBox->show();
    for (DocumentSlot &slot : ws.documentSlots) {
        if (&slot != &active)
            slot.textBox->hide();
    }
    ws.ActiveSlot = &active;
    ws.ShowTitle(active.filePath);
}

void MainWindow::MarkChanged(DocumentSlot &slot)
{
    slot.changeState = ChangeState::Changed;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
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

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == area_ && type == QEvent::Resize) {
        LayoutEditors();
    } else if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this)
            edit_->ForgetUndoText();
    }
    return QMainWindow::eventFilter(watched, event);
}
