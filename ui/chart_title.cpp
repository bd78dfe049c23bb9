/*
 * Builds a title from a port, an address and a time span, and separately draws a given title in a
 * white band added above a chart image.
 */
#include "ui/chart_title.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>

namespace ui {
namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(ui::ChartTitle)
};

constexpr int BandMargin = 4;

}  // namespace

QString ChartTitle(const QString& Port, int Address, qint64 FromMs, qint64 ToMs) {
    const QDateTime From = QDateTime::fromMSecsSinceEpoch(FromMs);
    const QDateTime To = QDateTime::fromMSecsSinceEpoch(ToMs);
    const QString Start = From.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A span across midnight keeps both dates: 2027-01-03 23:59:50 to 2027-01-04 00:00:10.
    const QString End =
        To.toString(From.date() == To.date() ? QStringLiteral("HH:mm:ss")
                                             : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return Texts::tr("%1, address %2: %3 to %4").arg(Port).arg(Address).arg(Start, End);
}

QImage WithTitle(const QImage& Chart, const QString& Title, const QFont& Font) {
    const QFontMetrics Metrics(Font);
    // With a font 16 pixels high the band is 16 + 2 * 4 = 24, so an 800 by 400 chart becomes 800
    // by 424.
    const int Band = Metrics.height() + 2 * BandMargin;
    QImage Titled(Chart.width(), Chart.height() + Band, QImage::Format_ARGB32_Premultiplied);
    Titled.setDevicePixelRatio(1);
    Titled.fill(Qt::white);
    {
        QPainter Painter(&Titled);
        Painter.setFont(Font);
        Painter.setPen(Qt::black);
        Painter.drawText(QRect(BandMargin, 0, Chart.width() - 2 * BandMargin, Band),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         Metrics.elidedText(Title, Qt::ElideRight, Chart.width() - 2 * BandMargin));
        // An image with a pixel ratio of 2 would be drawn at half its size; this copy at ratio 1
        // goes in pixel for pixel, and the caller's image is unchanged.
        QImage Plain = Chart;
        Plain.setDevicePixelRatio(1);
        Painter.drawImage(0, Band, Plain);
    }
    Titled.setText(QStringLiteral("Title"), Title);
    Titled.setText(QStringLiteral("Software"), QStringLiteral("Ardelvane"));
    return Titled;
}

}  // namespace ui
