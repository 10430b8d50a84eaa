#pragma once

#include <QString>
#include <span>

// The File menu items that show the settings: Play Browser and the recent files. The settings
// code hands over the values; the menu decides how they look.
class SettingsMenu
{
public:
    virtual ~SettingsMenu() = default;

    // Play Browser can be chosen once a browser is set up.
    virtual void showBrowserSet(bool set) = 0;
    // Item i opens entry i; an empty entry hides its item, and entries beyond the items have
    // none. The separator above them shows when separatorVisible.
    virtual void showRecentFiles(std::span<const QString> entries, bool separatorVisible) = 0;
};
