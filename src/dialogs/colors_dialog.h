#pragma once

#include "html/color_value.h"

#include <QDialog>
#include <array>

class EditorBox;
class Platform;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class Workspace;

// Form5, the Colors dialog: the page's five colours, mixed with three bars or three
// hexadecimal boxes, written into the BODY tag (Setup) or round the selection (Cursor) of the
// box it was opened on. Preset Colors also gives the main window its background.
class ColorsDialog : public QDialog
{
    Q_OBJECT
public:
    // The five colour items; Background is held as the preview's background, the others as
    // the text colour of their own option button.
    enum class Item { Background, Text, Link, VisitedLink, Special };

    ColorsDialog(EditorBox &box, Platform &platform, QWidget &mainWindow);

    void LoadDialogColors();
    void ShowItemInBars();
    void ApplyBarsToItem();

    Item selectedItem() const;
    ColorValue itemColor(Item item) const { return colors_[index(item)]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr std::size_t index(Item item) { return static_cast<std::size_t>(item); }

    struct Buttons
    {
        QPushButton *setup, *cursor, *preset, *defaults, *cancel;
    };
    std::array<QLabel *, 3> buildComponentLabels();
    void buildPreview();
    Buttons buildButtons();
    void buildMixers(const std::array<QLabel *, 3> &labels);
    void orderTabs(const Buttons &buttons);
    void setItemColor(Item item, ColorValue color);
    void setOptionBackgrounds(const QColor &color);
    void barChanged(int component);
    void boxChanged(int component);
    void boxFinished(int component);

    void Setup();
    void Cursor();
    void Default();
    void PresetColors();

    EditorBox &box_;
    Platform &platform_;
    QWidget &mainWindow_;
    QWidget *preview_ = nullptr;              // Picture2
    std::array<QRadioButton *, 5> options_{}; // by Item
    std::array<ColorValue, 5> colors_{};      // by Item
    std::array<QScrollBar *, 3> bars_{};      // red, green, blue
    std::array<QLineEdit *, 3> boxes_{};
};

// "&Color Producer": a fresh dialog each time, loaded from the active slot's page and shown
// modally over the main window.
void ColorProducer(Workspace &workspace);
