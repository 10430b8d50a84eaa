#pragma once

#include "core/command_map.h"
#include "core/workspace.h"

#include <QMainWindow>
#include <memory>

class CommandBindings;
class EditorBox;
class ExternalChanges;
class MenuBar;
class Platform;
class PromptQueue;
class RecoveryRecorder;
class RecoveryStore;
class TabBarPicture;

// The main window, Form1: the menu bar, the three editor boxes and the tab strip. It lays
// them out, owns the shared state and hands every menu command to the subsystem that runs it.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(Platform &platform, QWidget *parent = nullptr);
    ~MainWindow() override;

    Workspace &workspace() { return *workspace_; }
    MenuBar &menu() { return *menu_; }
    CommandMap &commands() { return commands_; }
    EditorBox *editor(int number) const;
    RecoveryRecorder &recorder() { return *recorder_; }
    PromptQueue &prompts() { return *prompts_; }

    // A mouse press on the visible tab picture, x in twips from its left edge.
    void SwitchSlot(int x);
    void LayoutEditors();
    // Shows slot number's box and tab and makes it the active slot, as a press on its tab does.
    void makeActive(int number);
    // The desktop session ends (logout): every unsaved text is kept in its recovery record at
    // once, and the program ends without a question; its next start offers the texts as after
    // a crash.
    void EndSession();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void StartUp();
    // What keeps unsaved text through a crash and watches the files for other programs.
    void startKeepingWatch();
    static void MarkChanged(DocumentSlot &slot);
    // The key preview's hook: every key pressed in this window empties the undo text.
    void ForgetUndoText();

    Platform &platform_;
    MenuBar *menu_ = nullptr;
    std::unique_ptr<Workspace> workspace_;
    CommandMap commands_;
    std::unique_ptr<CommandBindings> bindings_;
    std::unique_ptr<PromptQueue> prompts_;
    std::unique_ptr<RecoveryStore> recoveryStore_;
    std::unique_ptr<RecoveryRecorder> recorder_;
    std::unique_ptr<ExternalChanges> externalChanges_;
    QWidget *area_ = nullptr;
    TabBarPicture *tabBar_ = nullptr; // Picture1
    bool sessionEnding_ = false;
};
