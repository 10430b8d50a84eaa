#pragma once

#include <QWidget>

#include <QColor>

class QPainter;

// The logo's blue sky, from its top edge to its bottom edge.
inline const QColor LogoSkyTop(0, 0, 112);
inline const QColor LogoSkyBottom(0, 72, 144);

// The program's logo, 331 x 341: a spiral-bound notepad bearing the name "Quillmark", drawn
// at run time so it stays sharp at any screen scale.
void paintAboutLogo(QPainter &painter);

class AboutLogo : public QWidget
{
public:
    static constexpr int Width = 331;
    static constexpr int Height = 341;

    explicit AboutLogo(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
