#include "platform/qt_platform.h"

#include "platform/clear_placement.h"
#include "platform/platform_file_dialog.h"
#include "platform/state_directory.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>

namespace {

QMessageBox::Icon iconOf(int style)
{
    switch (style & 0xF0) {
    case MessageStyle::IconStop:
        return QMessageBox::Critical;
    case MessageStyle::IconQuestion:
        return QMessageBox::Question;
    case MessageStyle::IconExclamation:
        return QMessageBox::Warning;
    case MessageStyle::IconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A message box whose buttons all answer something: Esc and the window's close button answer
// "none of them" instead of pressing one, which QMessageBox would do only for a Cancel or No.
class ChoiceBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        // Past QMessageBox, which refuses the close when no button stands for Esc.
        QDialog::closeEvent(event);
    }
};

// Space left between a message box and what it must not cover.
constexpr int ClearGap = 8;

// A message box that, once it knows its size, moves off what it asks about.
class ClearOfMessageBox : public QMessageBox
{
public:
    ClearOfMessageBox(QWidget *owner, const QRect &keepClear)
        : QMessageBox(owner), keepClear_(keepClear)
    {
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        // The box has its final size now and is about to be mapped, placed over its owner.
        QMessageBox::showEvent(event);
        if (keepClear_.isEmpty())
            return;
        // Its own frame is not known before it is mapped: the owner's stands in for it, as
        // when Qt places a dialog. Until then its position is that of its inside, which the
        // window manager then frames where it stands.
        QMargins frame;
        if (const QWidget *ownerWindow = parentWidget() ? parentWidget()->window() : nullptr) {
            const QRect outer = ownerWindow->frameGeometry(), inner = ownerWindow->geometry();
            frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
        }
        const QScreen *shownOn = QGuiApplication::screenAt(keepClear_.center());
        if (!shownOn)
            shownOn = screen();
        const QPoint inside(frame.left(), frame.top());
        const QRect outer(pos() - inside, size().grownBy(frame));
        move(placeClearOf(outer, keepClear_, shownOn->availableGeometry(), ClearGap) + inside);
    }

private:
    QRect keepClear_;
};

} // namespace

MessageAnswer QtPlatform::messageBox(QWidget *owner, const QString &text, const QString &title,
                                     int style, const QRect &keepClear)
{
    ClearOfMessageBox box(owner, keepClear);
    box.setWindowTitle(title);
    box.setText(QString(text).replace(u'\r', u'\n'));
    box.setIcon(iconOf(style));
    switch (style & 0x0F) {
    case MessageStyle::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MessageStyle::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MessageStyle::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton((style & MessageStyle::DefaultButton2) ? QMessageBox::No
                                                                    : QMessageBox::Yes);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // The keyboard goes back to where it was before the command once the box is answered, as
    // a user expects. Without this the window manager hands it to the box's owner, which for
    // a box raised by F3 in the editor is the Find dialog, not the editor.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const int answer = box.exec();
    if (focused && focused->isVisible()) {
        focused->activateWindow();
        focused->setFocus(Qt::OtherFocusReason);
    }
    switch (answer) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    default:
        return MessageAnswer::Cancel;
    }
}

int QtPlatform::askChoice(QWidget *owner, const QString &text, const QString &title, int icon,
                          const QStringList &buttons, int defaultButton)
{
    ChoiceBox box(owner);
    box.setWindowTitle(title);
    box.setText(QString(text).replace(u'\r', u'\n'));
    box.setIcon(iconOf(icon));
    QList<QAbstractButton *> pushed;
    for (const QString &caption : buttons)
        pushed << box.addButton(caption, QMessageBox::AcceptRole);
    if (defaultButton >= 0 && defaultButton < pushed.size())
        box.setDefaultButton(static_cast<QPushButton *>(pushed[defaultButton]));
    // The keyboard goes back where it was, as after messageBox.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    box.exec();
    if (focused && focused->isVisible()) {
        focused->activateWindow();
        focused->setFocus(Qt::OtherFocusReason);
    }
    return int(pushed.indexOf(box.clickedButton()));
}

QStringList qtNameFilters(const QString &filter)
{
    static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        // "*.*" means every file, as on Windows; in Qt it would leave out names without a dot.
        for (QString &pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == u"*.*")
                pattern = QStringLiteral("*");
        }
        // Qt reads the patterns from the last parentheses of each filter, so the caption's own
        // list of patterns gives way to the real one.
        const QString caption = QString(parts[i]).remove(shownPatterns);
        filters << caption + " (" + patterns.join(u' ') + ")";
    }
    return filters;
}

std::optional<FileDialogResult> QtPlatform::fileDialog(QWidget *owner,
                                                       const FileDialogRequest &request)
{
    const bool open = request.kind == FileDialogRequest::Kind::Open;
    PlatformFileDialog dialog(owner, open, request.defaultExtension);
    dialog.setFileMode((request.flags & FileDialogFlags::FileMustExist) ? QFileDialog::ExistingFile
                                                                        : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite,
                     !(request.flags & FileDialogFlags::OverwritePrompt));
    const QStringList filters = qtNameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    if (!request.fileName.isEmpty()) {
        const QFileInfo info(request.fileName);
        if (info.isDir()) {
            dialog.setDirectory(info.absoluteFilePath());
        } else {
            if (!info.path().isEmpty() && info.dir().exists())
                dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FileDialogResult{QDir::toNativeSeparators(dialog.selectedFiles().constFirst()),
                            int(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

std::optional<QColor> QtPlatform::chooseColor(QWidget *owner, const QColor &initial)
{
    const QColor chosen = QColorDialog::getColor(initial, owner);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

void QtPlatform::showHelp(QWidget *owner, const QString &helpFile, int command, const QString &data)
{
    if (help_)
        help_->show(owner, helpFile, command, data);
}

QString QtPlatform::clipboardText()
{
    // On X11 with no clipboard owner the mime data may be missing: that is no text.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return {};
    return data->text();
}

void QtPlatform::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

namespace {

// Why program cannot be started, in a sentence; empty when it looks startable. A name without
// a directory is looked up on the search path, as the process start would.
QString programProblem(const QString &program)
{
    if (program.isEmpty())
        return QStringLiteral("No program was named.");
    const QString shown = QDir::toNativeSeparators(program);
    QString path = program;
    if (!QDir::fromNativeSeparators(program).contains(u'/')) {
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return QStringLiteral("The program \"%1\" cannot be found.").arg(shown);
    }
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("The program \"%1\" does not exist.").arg(shown);
    if (info.isDir())
        return QStringLiteral("\"%1\" is a folder, not a program.").arg(shown);
    if (!info.isExecutable())
        return QStringLiteral("The file \"%1\" is not a program that can be run.").arg(shown);
    return {};
}

} // namespace

bool QtPlatform::startProgram(const QString &program, const QStringList &arguments, QString *error)
{
    QString problem = programProblem(program);
    if (problem.isEmpty()) {
        // The program and each argument go to the system as they are: no shell, no quoting.
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        if (process.startDetached())
            return true;
        problem = QStringLiteral("The program \"%1\" could not be started: %2.")
                      .arg(QDir::toNativeSeparators(program), process.errorString());
    }
    if (error)
        *error = problem;
    return false;
}

void QtPlatform::endProgram()
{
    QCoreApplication::exit(0);
}

QString QtPlatform::windowsDirectory()
{
    return QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString QtPlatform::systemDirectory()
{
    return QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/quillmark");
}

QString QtPlatform::programDirectory()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

QString QtPlatform::stateDirectory()
{
    return QDir::toNativeSeparators(userStateDirectory());
}

qint64 QtPlatform::steadyMilliseconds()
{
    if (!clock_.isValid())
        clock_.start();
    return clock_.elapsed();
}

QDateTime QtPlatform::currentDateTime()
{
    return QDateTime::currentDateTime();
}

QLocale QtPlatform::locale()
{
    return QLocale::system();
}

void QtPlatform::showBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

namespace {

// The bar's range: a page's bytes do not fit in an int.
constexpr int ProgressSteps = 1000;
// QProgressDialog's own rule, which it follows once it exists: nothing is shown before 50 ms,
// and then once the work has lasted, or looks like lasting, its minimum duration (4 s by
// default) more.
constexpr qint64 FirstLookMs = 50;
constexpr qint64 UsualWaitMs = 4000;

} // namespace

void QtPlatform::beginProgress(QWidget *owner, const QString &label, qint64 total, bool cancellable)
{
    // The dialog is made only once it is to be shown, so that short work does not pay for it.
    progressOwner_ = owner;
    progressLabel_ = label;
    progressTotal_ = std::max<qint64>(total, 1);
    progressCancellable_ = cancellable;
    progressClock_.start();
}

bool QtPlatform::progress(qint64 done)
{
    if (!progressClock_.isValid())
        return true;
    const qint64 shown = std::clamp<qint64>(done, 0, progressTotal_);
    if (!progress_) {
        const qint64 elapsed = progressClock_.elapsed();
        const qint64 remaining = elapsed * (progressTotal_ - shown) / std::max<qint64>(shown, 1);
        if (elapsed <= FirstLookMs || (elapsed < UsualWaitMs && remaining < UsualWaitMs))
            return true;
        progress_ = std::make_unique<QProgressDialog>(progressOwner_);
        progress_->setWindowTitle(MessageTitle);
        progress_->setLabelText(progressLabel_);
        progressBar_ = new QProgressBar(progress_.get());
        progress_->setBar(progressBar_);
        if (!progressCancellable_)
            progress_->setCancelButton(nullptr);
        progress_->setRange(0, ProgressSteps);
        // Closed by endProgress alone, not when the bar is full while the work goes on.
        progress_->setAutoReset(false);
        progress_->setAutoClose(false);
        // Nothing else of the program takes input while it shows.
        progress_->setWindowModality(Qt::ApplicationModal);
        progress_->show();
    }
    // The dialog's own setValue would handle every event, timers and file notices included,
    // which could start other work of the program in the middle of this one: only what the
    // window system sends is handled, and the modal dialog keeps it from the other windows.
    progressBar_->setValue(int(shown * ProgressSteps / progressTotal_));
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    return !progress_->wasCanceled();
}

void QtPlatform::endProgress()
{
    progress_.reset();
    progressBar_ = nullptr;
    progressClock_.invalidate();
}

QSize QtPlatform::screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(640, 480);
}
