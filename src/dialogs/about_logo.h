#pragma once

#include <QWidget>

class QPainter;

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
