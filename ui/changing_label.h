#pragma once

// A label whose text changes often and mostly in a few characters: a count, a time. Qt's label
// lays its text out again at every paint and paints all of it; twice a second, for the form's
// counters and the status line, that was most of what an exchange cost. This one lays a new
// text out once, when it is set, and asks for a repaint of only the stretch where the new text
// differs from the one on the screen: the characters before and after it stay where they are,
// so their pixels already show what they would be painted as.

#include <QLabel>
#include <QTextLayout>

#include <memory>

namespace ui {

class ChangingLabel : public QLabel {
public:
    using QLabel::QLabel;
    ~ChangingLabel() override;

    // Shows Text, repainting only what differs from the text shown; with ElideRight, a text
    // wider than the label is cut at its end.
    void ShowText(const QString& Text, Qt::TextElideMode Elide = Qt::ElideNone);
    // The width the text shown takes, in pixels, from its layout.
    int TextWidth();

    // Shows Text on Label, as above when Label is a ChangingLabel.
    static void Show(QLabel* Label, const QString& Text);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    // Whether this label paints its text itself: one line of plain text, left to right, no
    // frame, indent or margin, and no style sheet (whose colours Qt's painting applies).
    bool PaintsItself() const;
    std::unique_ptr<QTextLayout> LayOut(const QString& Text) const;
    const QTextLayout& Shown();
    // Where the layout's origin goes in the label for the label's alignment.
    QPointF Origin(const QTextLayout& Layout) const;
    QRect ChangedStretch(const QTextLayout& Before, const QTextLayout& After) const;

    std::unique_ptr<QTextLayout> Layout;  // of text(), once laid out
};

}  // namespace ui
