#include "platform/platform_file_dialog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>

namespace {

// The widest of the texts a column shows for ordinary files, in the dialog's language.
QStringList columnSamples(const QLocale &locale)
{
    return {
        // A name of forty letters of about the mean width.
        QString(40, u'n'),
        locale.formattedDataSize(qint64(1023.99 * 1024 * 1024)),
        QStringLiteral("Plain Text Document"),
        locale.toString(QDateTime(QDate(2000, 12, 28), QTime(22, 58)), QLocale::ShortFormat),
    };
}

} // namespace

PlatformFileDialog::PlatformFileDialog(QWidget *owner, bool open, const QString &defaultExtension)
    : QFileDialog(owner), open_(open), extension_(defaultExtension)
{
    // Qt's own dialog everywhere, so it behaves the same on every desktop and under test.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // A save dialog always completes a name; an open dialog starts judging names as they
    // stand, and completes one only once it is typed and is no file.
    if (!open_)
        setDefaultSuffix(extension_);
    else if (auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        connect(name, &QLineEdit::textChanged, this, &PlatformFileDialog::followTypedName);
}

void PlatformFileDialog::followTypedName()
{
    if (extension_.isEmpty())
        return;
    const auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const QString typed = name ? name->text() : QString();
    // A name that is a file (or folder) as typed is taken as typed; any other gets the
    // extension, as far as Qt adds one (not to a name with a dot). Several quoted names are
    // Qt's to complete.
    const bool asTyped = !typed.isEmpty() && !typed.contains(u'"') &&
                         QFileInfo::exists(QDir(directory()).absoluteFilePath(typed));
    const QString wanted = asTyped ? QString() : extension_;
    if (defaultSuffix() == wanted)
        return;
    setDefaultSuffix(wanted);
    // Qt judged the Open button on this text with the old extension, before this ran; setting
    // the file mode judges it again.
    setFileMode(fileMode());
}

void PlatformFileDialog::accept()
{
    if (open_) {
        followTypedName();
        // While the name was typed Qt picked the files it matched with the extension of that
        // moment, and a pick in the list wins over the name: the name decides instead. A pick
        // made in the list has put its own name into the field, so that stays.
        const auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *list = findChild<QListView *>(QStringLiteral("listView"));
        if (name && list && list->selectionModel() && !name->text().isEmpty() &&
            !name->text().contains(u'"'))
            list->selectionModel()->clearSelection();
    }
    QFileDialog::accept();
}

void PlatformFileDialog::showEvent(QShowEvent *event)
{
    // Once the dialog is laid out, so the room beside the list is known; it is not on the
    // screen yet, and is placed over its owner again at its new size.
    if (!fitted_) {
        fitted_ = true;
        fitColumns();
        adjustPosition(parentWidget());
    }
    QFileDialog::showEvent(event);
}

void PlatformFileDialog::fitColumns()
{
    auto *details = findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!details)
        return;
    QHeaderView *header = details->header();
    const QFontMetrics metrics(details->font());
    // Room for the sort mark and the margins a header and a cell keep beside their text.
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
                        style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + 8;
    const QStringList samples = columnSamples(locale());
    int columns = 0;
    for (int column = 0; column < std::min<int>(header->count(), int(samples.size())); ++column) {
        const QString title = details->model()
                                  ? details->model()->headerData(column, Qt::Horizontal).toString()
                                  : QString();
        const int text =
            column == 0 ? metrics.horizontalAdvance(samples[column]) + details->iconSize().width()
                        : metrics.horizontalAdvance(samples[column]);
        const int width = std::max(text, metrics.horizontalAdvance(title)) + margins;
        // Columns a user made wider (Qt keeps their widths) stay so.
        header->resizeSection(column, std::max(header->sectionSize(column), width));
        columns += header->sectionSize(column);
    }
    // The dialog grows by what the columns lack, and fits on its screen.
    const int lacking = columns + details->frameWidth() * 2 +
                        details->verticalScrollBar()->sizeHint().width() - details->width();
    QSize size(width() + std::max(0, lacking), height());
    size.setHeight(std::max(size.height(), size.width() * 5 / 8));
    if (const QScreen *shownOn = screen())
        size = size.boundedTo(shownOn->availableGeometry().size() * 9 / 10);
    resize(size);
}
