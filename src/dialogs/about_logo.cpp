/*
 * Draws the whole logo with painter calls in a fixed coordinate space of Width by Height, with no
 * image file. paintAboutLogo runs the steps from back to front: sky, page, spiral, lettering,
 * quill. Each step sets the pens and brushes it needs and paints over the ones before, so their
 * order decides what covers what. Most positions are reckoned from Page, but the quill has
 * coordinates of its own and stays put if Page is moved. The widget only hands its painter to that
 * function.
 */
#include "dialogs/about_logo.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor PageColour(255, 253, 238);
const QColor RuleBlue(160, 190, 235);
const QColor MarginRed(225, 90, 90);
const QColor InkBlue(0, 0, 200);

// The page, in logo coordinates.
const QRectF Page(38, 38, 255, 246);
constexpr int Coils = 12;
constexpr qreal CoilPitch = 20;

void paintBackground(QPainter &painter)
{
    QLinearGradient sky(0, 0, 0, AboutLogo::Height);
    sky.setColorAt(0, LogoSkyTop);
    sky.setColorAt(1, LogoSkyBottom);
    painter.fillRect(QRectF(0, 0, AboutLogo::Width, AboutLogo::Height), sky);
}

void paintPage(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    // The half-transparent shadow goes down first, 7 to the right and below, so the page covers
    // all but its right and lower edges.
    painter.setBrush(QColor(0, 0, 40, 150));
    painter.drawRect(Page.translated(7, 7));
    painter.setBrush(PageColour);
    painter.setPen(QPen(QColor(120, 120, 120), 1));
    painter.drawRect(Page);

    painter.setPen(QPen(RuleBlue, 1.2));
    // Rules run from y = 86 in steps of 21 while below 278, so the last of the ten is at 275,
    // clear of the page's bottom edge at 284.
    for (qreal y = Page.top() + 48; y < Page.bottom() - 6; y += 21)
        painter.drawLine(QPointF(Page.left() + 1, y), QPointF(Page.right() - 1, y));
    painter.setPen(QPen(MarginRed, 1.4));
    painter.drawLine(QPointF(Page.left() + 34, Page.top() + 26),
                     QPointF(Page.left() + 34, Page.bottom() - 1));
}

void paintSpiral(QPainter &painter)
{
    // Centres the row: the page's middle is 165.5 and eleven gaps of 20 span 220, so the coils run
    // from x = 55.5 to 275.5.
    const qreal first = Page.center().x() - (Coils - 1) * CoilPitch / 2;
    for (int i = 0; i < Coils; ++i) {
        const qreal x = first + i * CoilPitch;
        // The hole punched through the page.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 30, 60));
        painter.drawEllipse(QPointF(x, Page.top() + 13), 3.6, 3.6);
        // The wire loop over the top edge, lit from the left.
        QLinearGradient wire(x - 5, 0, x + 5, 0);
        wire.setColorAt(0, QColor(250, 250, 250));
        wire.setColorAt(0.5, QColor(170, 170, 180));
        wire.setColorAt(1, QColor(80, 80, 90));
        // From the hole up over the top edge and down behind the page.
        QPainterPath loop;
        loop.moveTo(x - 1.5, Page.top() + 13);
        loop.cubicTo(x - 8, Page.top() + 3, x - 7, Page.top() - 13, x + 1, Page.top() - 13);
        loop.cubicTo(x + 7, Page.top() - 13, x + 7, Page.top() - 5, x + 5, Page.top());
        // Without this the brush left from the hole would fill the open loop, as drawPath fills a
        // path as well as stroking it.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QBrush(wire), 3.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(loop);
    }
}

void paintName(QPainter &painter)
{
    const QString name = QStringLiteral("Quillmark");
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"),
                      QStringLiteral("Times New Roman"), QStringLiteral("Times")});
    font.setStyleHint(QFont::Serif);
    font.setBold(true);
    font.setItalic(true);
    // As large as the page's writing width allows.
    const qreal room = Page.width() - 58;
    font.setPixelSize(48);
    // Steps down from 48 a pixel at a time until the name fits the 197 units of room; it stops at
    // 12 even if a face is still too wide.
    while (font.pixelSize() > 12 && QFontMetricsF(font).horizontalAdvance(name) > room)
        font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // Written on the third rule from the top.
    const qreal baseline = Page.top() + 48 + 2 * 21 - 3;
    // Half the spare room goes on each side of the name; the 40 keeps it right of the red margin
    // line, which is 34 in.
    const qreal left = Page.left() + 40 + (room - metrics.horizontalAdvance(name)) / 2;
    // The pale copy, offset by 2, is drawn first so the ink lies over it as a shadow.
    painter.setPen(QColor(150, 160, 220));
    painter.drawText(QPointF(left + 2, baseline + 2), name);
    painter.setPen(InkBlue);
    painter.drawText(QPointF(left, baseline), name);

    QFont small = font;
    small.setBold(false);
    small.setPixelSize(17);
    painter.setFont(small);
    // Two rules of 21 further down, so this line too sits 3 above its rule: 167 against 170.
    painter.drawText(QPointF(Page.left() + 52, baseline + 2 * 21),
                     QStringLiteral("web pages by hand"));
}

void paintQuill(QPainter &painter)
{
    // A feather lying across the lower right corner of the page, nib down to the left.
    const QPointF nib(196, 262);
    const QPointF end(312, 132);
    QPainterPath vane;
    vane.moveTo(218, 238);
    vane.cubicTo(236, 196, 276, 150, 312, 132);
    vane.cubicTo(300, 170, 268, 222, 224, 246);
    vane.closeSubpath();
    QLinearGradient feather(220, 240, 312, 132);
    feather.setColorAt(0, QColor(40, 90, 160));
    feather.setColorAt(1, QColor(140, 190, 240));
    painter.setPen(QPen(QColor(20, 40, 90), 1));
    painter.setBrush(feather);
    painter.drawPath(vane);
    // Barbs, light on the vane.
    painter.setPen(QPen(QColor(200, 225, 255, 140), 0.9));
    for (int i = 1; i < 8; ++i) {
        // t is the fraction of the way from nib to end: seven barbs from 0.34 to 0.88, which
        // leaves both tips of the feather bare.
        const qreal t = 0.25 + 0.09 * i;
        const QPointF on = nib + (end - nib) * t;
        painter.drawLine(on, on + QPointF(-7 + 3 * t, 2 + 3 * t));
    }
    painter.setPen(QPen(QColor(240, 240, 250), 1.6, Qt::SolidLine, Qt::RoundCap));
    // The pale shaft starts 12% of the way along, just where the dark nib stroke below ends, so
    // the two make one line.
    painter.drawLine(nib + (end - nib) * 0.12, end);
    painter.setPen(QPen(QColor(30, 30, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(nib, nib + (end - nib) * 0.12);
}

} // namespace

void paintAboutLogo(QPainter &painter)
{
    // Gives the caller's painter back with the pen, brush, font and render hints it came with.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintBackground(painter);
    paintPage(painter);
    paintSpiral(painter);
    paintName(painter);
    paintQuill(painter);
    painter.restore();
}

AboutLogo::AboutLogo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setFixedSize(Width, Height);
    // Tells Qt not to erase the widget before painting. This holds because the sky fills the whole
    // fixed size; a logo that left gaps would show stale pixels there.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AboutLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintAboutLogo(painter);
}
