#pragma once

#include "html/color_value.h"

#include <QDialog>
#include <array>

class CommandMap;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class Workspace;

// Form5, the Colors dialog: the page's five colours, mixed with three bars or three
// hexadecimal boxes, written into the BODY tag (Setup) or round the selection (Cursor).
class ColorsDialog : public QDialog
{
    Q_OBJECT
public:
    // The five colour items; Background is held as the preview's background, the others as
    // the text colour of their own option button.
    enum class Item { Background, Text, Link, VisitedLink, Special };

    ColorsDialog(Workspace &workspace, QWidget *parent);

    void LoadDialogColors();
    void ShowItemInBars();
    void ApplyBarsToItem();

    Item selectedItem() const;
    ColorValue itemColor(Item item) const { return colors_[index(item)]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr std::size_t index(Item item) { return static_cast<std::size_t>(item); }

    void buildLayout();
    void setItemColor(Item item, ColorValue color);
    void setOptionBackgrounds(const QColor &color);
    void barChanged(int component);
    void boxChanged(int component);
    void boxFinished(int component);

    void Setup();
    void Cursor();
    void Default();
    void PresetColors();

    Workspace &workspace_;
    QWidget *picture2_ = nullptr;
    std::array<QRadioButton *, 5> options_{}; // by Item
    std::array<ColorValue, 5> colors_{};      // by Item
    std::array<QScrollBar *, 3> bars_{};      // red, green, blue
    std::array<QLineEdit *, 3> boxes_{};
};

// Binds the Color Producer command: a fresh dialog each time, loaded from the active slot's
// page and shown modally over the main window.
void installColorsCommand(Workspace &workspace, CommandMap &commands);
