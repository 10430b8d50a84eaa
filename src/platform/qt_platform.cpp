#include "platform/qt_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

MessageAnswer QtPlatform::messageBox(QWidget *owner, const QString &text, const QString &title,
                                     int style)
{
    QMessageBox box(owner);
    box.setWindowTitle(title);
    box.setText(QString(text).replace(u'\r', u'\n'));
    switch (style & 0xF0) {
    case MessageStyle::IconStop:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageStyle::IconQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageStyle::IconExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageStyle::IconInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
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
        box.setDefaultButton(QMessageBox::Yes);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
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

QStringList qtNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &caption = parts[i];
        const QString pattern = QString(parts[i + 1]).replace(u';', u' ');
        // Qt reads the patterns from the last parentheses of each filter.
        filters << (caption.contains(u'(') ? caption : caption + " (" + pattern + ")");
    }
    return filters;
}

std::optional<FileDialogResult> QtPlatform::fileDialog(QWidget *owner,
                                                       const FileDialogRequest &request)
{
    const bool open = request.kind == FileDialogRequest::Kind::Open;
    QFileDialog dialog(owner);
    // Qt's own dialog everywhere, so it behaves the same on every desktop and under test.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode((request.flags & FileDialogFlags::FileMustExist) ? QFileDialog::ExistingFile
                                                                        : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite,
                     !(request.flags & FileDialogFlags::OverwritePrompt));
    dialog.setDefaultSuffix(request.defaultExtension);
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

bool QtPlatform::startProgram(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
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

QDateTime QtPlatform::currentDateTime()
{
    return QDateTime::currentDateTime();
}

QLocale QtPlatform::locale()
{
    return QLocale::system();
}

QSize QtPlatform::screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(640, 480);
}
