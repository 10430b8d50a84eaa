#include "commands/date_updater.h"

#include "editor/editor_box.h"
#include "platform/date_text.h"
#include "platform/platform.h"
#include "search/date_finder.h"

namespace {

const QString FoundDateQuestion =
    QStringLiteral("The Highlighted Date was found.\r\rDo you want to replace it with today's "
                   "date?\r\rPress No to find next date, Cancel to quit");
const QString NoDateQuestion =
    QStringLiteral("No Date was found.\r\rDo you want to place the today's date at the cursor?");

constexpr int FoundDateStyle = MessageStyle::YesNoCancel | MessageStyle::IconInformation;
constexpr int NoDateStyle = MessageStyle::YesNo | MessageStyle::IconInformation;

QString today(Platform &platform)
{
    return shortDateText(platform.currentDateTime().date(), platform.locale());
}

} // namespace

void AutomaticUpdater(EditorBox &box, Platform &platform, QWidget &owner)
{
    // The questions are modal, so the text cannot change while the finder walks it; the one
    // replacement ends the walk.
    DateFinder finder(box.text());
    while (const std::optional<DateRange> date = finder.next()) {
        box.setSelection(int(date->start), int(date->length));
        // The question leaves the date it asks about in sight.
        switch (platform.messageBox(&owner, FoundDateQuestion, MessageTitle, FoundDateStyle,
                                    box.selectionScreenRect())) {
        case MessageAnswer::Yes:
            box.replaceSelection(today(platform));
            return;
        case MessageAnswer::No:
            continue;
        default:
            return;
        }
    }
    // ... and this one the caret, or the last date shown, which its Yes replaces.
    if (platform.messageBox(&owner, NoDateQuestion, MessageTitle, NoDateStyle,
                            box.selectionScreenRect()) == MessageAnswer::Yes)
        box.replaceSelection(today(platform));
}
