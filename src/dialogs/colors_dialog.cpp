#include "dialogs/colors_dialog.h"

#include "core/twips.h"
#include "core/workspace.h"
#include "dialogs/dialog_look.h"
#include "dialogs/qt_color.h"
#include "editor/editor_box.h"
#include "html/body_tag.h"
#include "html/page_colors.h"
#include "platform/platform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

using Item = ColorsDialog::Item;

// The inner area and where its top-left corner first lies on the screen, in twips.
constexpr int DialogLeft = 90, DialogTop = 4695, DialogWidth = 3960, DialogHeight = 2400;

void setPaletteColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// Buttons paint with the button roles, other widgets with the window roles; these set
// whichever the widget paints with.
void setBackground(QWidget *widget, const QColor &color)
{
    setPaletteColor(widget, widget->backgroundRole(), color);
}

void setForeground(QWidget *widget, const QColor &color)
{
    setPaletteColor(widget, widget->foregroundRole(), color);
}

// Each attribute of the BODY tag and the item it belongs to, in the order of reading and
// writing; the background comes last.
struct BodyAttribute
{
    QStringView name;
    Item item;
};
constexpr BodyAttribute BodyAttributes[] = {
    {u"text", Item::Text},
    {u"link", Item::Link},
    {u"vlink", Item::VisitedLink},
    {u"bgcolor", Item::Background},
};

// The three colour components: label, bar and box, one row each.
struct Component
{
    const char *label, *caption, *bar, *box;
    int top;
    QColor color;
};
// Shades deep enough to read on the dialog's grey (pure green is all but invisible on it).
const Component Components[3] = {
    {"lblRed", "&Red", "hsbRed", "Text1", 1320, QColor(176, 0, 0)},
    {"lblGreen", "&Green", "hsbGreen", "Text2", 1680, QColor(0, 100, 0)},
    {"lblBlue", "&Blue", "hsbBlue", "Text3", 2040, QColor(0, 0, 255)},
};

ColorValue defaultColor(Item item)
{
    switch (item) {
    case Item::Background:
        return PageColor::White;
    case Item::Text:
        return PageColor::Black;
    case Item::Link:
        return PageColor::Magenta;
    case Item::VisitedLink:
        return PageColor::Purple;
    case Item::Special:
        return PageColor::Blue;
    }
    return PageColor::Black;
}

void applyEdits(EditorBox &box, const QList<TextEdit> &edits)
{
    // As selection replacements, so the slot is marked changed and the caret ends after the
    // last one.
    for (const TextEdit &edit : edits) {
        box.setSelection(int(edit.start), int(edit.length));
        box.replaceSelection(edit.text);
    }
}

} // namespace

ColorsDialog::ColorsDialog(EditorBox &box, Platform &platform, QWidget &mainWindow)
    : QDialog(&mainWindow, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      box_(box), platform_(platform), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Colors"));
    setDialogGrey(*this);
    setFont(classicDialogFont());
    // Placed, not centred: setGeometry marks the dialog as moved, so showing it keeps this.
    setGeometry(px(DialogLeft), px(DialogTop), px(DialogWidth), px(DialogHeight));
    setFixedSize(px(DialogWidth), px(DialogHeight));

    // Labels before bars, so the bars lie above them where the two overlap.
    const std::array<QLabel *, 3> labels = buildComponentLabels();
    buildPreview();
    const Buttons buttons = buildButtons();
    buildMixers(labels);
    orderTabs(buttons);

    for (std::size_t i = 0; i < colors_.size(); ++i)
        setItemColor(Item(i), PageColor::Black);
    setItemColor(Item::Background, PageColor::White);
    options_[index(Item::Text)]->setChecked(true);

    for (QRadioButton *option : options_) {
        connect(option, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                ShowItemInBars();
        });
    }
    for (int component = 0; component < 3; ++component) {
        connect(bars_[component], &QScrollBar::valueChanged, this,
                [this, component] { barChanged(component); });
        connect(boxes_[component], &QLineEdit::textChanged, this,
                [this, component] { boxChanged(component); });
        connect(boxes_[component], &QLineEdit::editingFinished, this,
                [this, component] { boxFinished(component); });
    }
}

std::array<QLabel *, 3> ColorsDialog::buildComponentLabels()
{
    std::array<QLabel *, 3> labels{};
    for (int i = 0; i < 3; ++i) {
        const Component &c = Components[i];
        labels[i] =
            place(new QLabel(QString::fromLatin1(c.caption), this), c.label, 120, c.top, 735, 255);
        setForeground(labels[i], c.color);
    }
    fitClassicFont({labels[0], labels[1], labels[2]});
    return labels;
}

void ColorsDialog::buildPreview()
{
    preview_ = place(new QWidget(this), "Picture2", 0, 0, 2415, 1215);
    preview_->setAutoFillBackground(true);
    preview_->setFocusPolicy(Qt::TabFocus);

    struct Option
    {
        Item item;
        const char *name, *caption;
        int left, top, width;
    };
    const Option options[5] = {
        {Item::Special, "Option1", "Sp&ecial Color", 600, 0, 1455},
        {Item::Text, "Option2", "&Text", 120, 360, 735},
        {Item::VisitedLink, "Option3", "&Visited Link", 960, 360, 1335},
        {Item::Link, "Option4", "&Link", 120, 720, 735},
        {Item::Background, "Option5", "&Background", 960, 720, 1335},
    };
    const QColor standardBackground = QApplication::palette().color(QPalette::Window);
    for (const Option &o : options) {
        auto *option = place(new QRadioButton(QString::fromLatin1(o.caption), preview_), o.name,
                             o.left, o.top, o.width, 375);
        option->setAutoFillBackground(true);
        setBackground(option, standardBackground);
        options_[index(o.item)] = option;
    }
    fitClassicFont({options_[0], options_[1], options_[2], options_[3], options_[4]});
}

ColorsDialog::Buttons ColorsDialog::buildButtons()
{
    // No button is the default, so Enter presses none of them.
    const auto button = [this](const char *name, const char *caption, int left, int top,
                               int width) {
        auto *b =
            place(new QPushButton(QString::fromLatin1(caption), this), name, left, top, width, 255);
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    const Buttons buttons{
        button("cmdClose", "&Setup", 2520, 120, 615),
        button("Command2", "&Cursor", 3240, 120, 615),
        button("Command4", "Preset Colors", 2520, 480, 1335),
        button("Command1", "&Default", 2535, 840, 615),
        button("Command3", "Cancel", 3240, 840, 615),
    };
    fitClassicFont(
        {buttons.setup, buttons.cursor, buttons.preset, buttons.defaults, buttons.cancel});
    connect(buttons.setup, &QPushButton::clicked, this, &ColorsDialog::Setup);
    connect(buttons.cursor, &QPushButton::clicked, this, &ColorsDialog::Cursor);
    connect(buttons.preset, &QPushButton::clicked, this, &ColorsDialog::PresetColors);
    connect(buttons.defaults, &QPushButton::clicked, this, &ColorsDialog::Default);
    // Esc rejects the dialog as well, which is the same.
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    return buttons;
}

void ColorsDialog::buildMixers(const std::array<QLabel *, 3> &labels)
{
    for (int i = 0; i < 3; ++i) {
        const Component &c = Components[i];
        auto *bar = place(new QScrollBar(Qt::Horizontal, this), c.bar, 720, c.top, 2535, 240);
        bar->setRange(0, 255);
        bar->setSingleStep(1);
        bar->setPageStep(35);
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->installEventFilter(this);
        labels[i]->setBuddy(bar);
        bars_[i] = bar;
        boxes_[i] = place(new QLineEdit(QStringLiteral("0"), this), c.box, 3360, c.top, 495, 285);
        // The box is read out by the caption of its row, as the bar is through its buddy.
        boxes_[i]->setAccessibleName(shownCaption(labels[i]->text()));
    }
}

void ColorsDialog::orderTabs(const Buttons &buttons)
{
    const QList<QWidget *> order = {
        bars_[0],
        bars_[1],
        bars_[2],
        buttons.setup,
        buttons.cursor,
        buttons.defaults,
        buttons.cancel,
        options_[index(Item::Background)],
        boxes_[0],
        boxes_[1],
        boxes_[2],
        options_[index(Item::Text)],
        options_[index(Item::Link)],
        options_[index(Item::VisitedLink)],
        options_[index(Item::Special)],
        preview_,
        buttons.preset,
    };
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    bars_[0]->setFocus();
}

bool ColorsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Qt's horizontal scroll bar steps down on Right and up on Left; the colour bars step the
    // way the arrows point. Page Up, Page Down, Home and End already go left and right.
    if (event->type() == QEvent::KeyPress) {
        auto *bar = qobject_cast<QScrollBar *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (bar && (key == Qt::Key_Left || key == Qt::Key_Right)) {
            bar->triggerAction(key == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                                    : QAbstractSlider::SliderSingleStepSub);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

ColorsDialog::Item ColorsDialog::selectedItem() const
{
    for (std::size_t i = 0; i < options_.size(); ++i) {
        if (options_[i]->isChecked())
            return Item(i);
    }
    return Item::Text;
}

void ColorsDialog::setItemColor(Item item, ColorValue color)
{
    colors_[index(item)] = color;
    if (item == Item::Background) {
        setBackground(preview_, toQColor(color));
    } else {
        QRadioButton *option = options_[index(item)];
        setForeground(option, toQColor(color));
    }
}

void ColorsDialog::setOptionBackgrounds(const QColor &color)
{
    for (QRadioButton *option : options_)
        setBackground(option, color);
}

void ColorsDialog::LoadDialogColors()
{
    // The colours are read from the tag alone, so a long page is searched once.
    const QStringView text = box_.text();
    const std::optional<BodyTag> tag = FindBodyTag(text);
    const QStringView tagText = tag ? BodyTagText(text, *tag) : QStringView();
    for (const BodyAttribute &attribute : BodyAttributes) {
        const std::optional<ColorValue> read = ReadBodyColor(tagText, attribute.name);
        setItemColor(attribute.item, read.value_or(defaultColor(attribute.item)));
        if (attribute.item == Item::Background && read)
            setOptionBackgrounds(toQColor(*read));
    }
    setItemColor(Item::Special, defaultColor(Item::Special));
    ShowItemInBars();
}

void ColorsDialog::ShowItemInBars()
{
    // Each bar that moves recolours the item through the bar-change rule; once all three have
    // moved the item holds its own colour again.
    const ColorValue color = itemColor(selectedItem());
    bars_[0]->setValue(color.red());
    bars_[1]->setValue(color.green());
    bars_[2]->setValue(color.blue());
}

void ColorsDialog::ApplyBarsToItem()
{
    const ColorValue color =
        ColorValue::fromRgb(bars_[0]->value(), bars_[1]->value(), bars_[2]->value());
    const Item item = selectedItem();
    setItemColor(item, color);
    if (item == Item::Background)
        setOptionBackgrounds(toQColor(color));
}

void ColorsDialog::barChanged(int component)
{
    boxes_[component]->setText(FormatComponent(bars_[component]->value()));
}

void ColorsDialog::boxChanged(int component)
{
    // Text that is no component yet (empty, not hexadecimal, above FF) is left as typed and
    // moves nothing, so the user can go on typing; leaving the box puts the bar's value back.
    const std::optional<int> value = ParseComponent(boxes_[component]->text());
    if (!value)
        return;
    bars_[component]->setValue(*value);
    ApplyBarsToItem();
}

void ColorsDialog::boxFinished(int component)
{
    if (!ParseComponent(boxes_[component]->text()))
        boxes_[component]->setText(FormatComponent(bars_[component]->value()));
}

void ColorsDialog::Setup()
{
    const PageColors colors{itemColor(Item::Text), itemColor(Item::Link),
                            itemColor(Item::VisitedLink), itemColor(Item::Background)};
    applyEdits(box_, SetupEdits(box_.text(), colors));
    accept();
}

void ColorsDialog::Cursor()
{
    applyEdits(box_, FontWrapEdits(box_.selectionStart(), box_.selectionLength(),
                                   itemColor(Item::Special)));
    accept();
}

void ColorsDialog::Default()
{
    // The option buttons' backgrounds stay as they are.
    for (std::size_t i = 0; i < colors_.size(); ++i)
        setItemColor(Item(i), defaultColor(Item(i)));
    ShowItemInBars();
}

void ColorsDialog::PresetColors()
{
    const std::optional<QColor> chosen = platform_.chooseColor(this, QColor(255, 0, 0));
    if (!chosen)
        return;
    setBackground(&mainWindow_, *chosen);
    setItemColor(selectedItem(), fromQColor(*chosen));
    ShowItemInBars();
}

void ColorProducer(Workspace &workspace)
{
    ColorsDialog dialog(workspace.activeBox(), workspace.platform, workspace.window);
    dialog.LoadDialogColors();
    dialog.exec();
}
