#pragma once

// The texts a widget draws, where it draws them: the widget is rendered onto
// a device that keeps every text item the painter hands over (in the
// widget's coordinates) and draws nothing. A test reads what the clerk would
// read in a rectangle, cut or whole, without comparing pixels.

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRect>
#include <QTextItem>
#include <QTransform>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace PaintText {

struct Item {
    QPointF at;  // the text's baseline start, widget coordinates
    QString text;
};

class Recorder : public QPaintDevice {
public:
    explicit Recorder(QSize size) : m_size(size), m_engine(std::make_unique<Engine>(this)) {}

    QPaintEngine *paintEngine() const override { return m_engine.get(); }
    const QList<Item> &items() const { return m_items; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(Recorder *device) : QPaintEngine(QPaintEngine::AllFeatures), m_device(device) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & DirtyTransform)
                m_transform = state.transform();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            // a widget's text outside its visible part is not seen
            const QPointF at = m_transform.map(p);
            if (!systemClip().isEmpty() && !systemClip().contains(at.toPoint()))
                return;
            m_device->m_items << Item{at, item.text()};
        }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawEllipse(const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPoints(const QPointF *, int) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
        Type type() const override { return User; }

    private:
        Recorder *m_device;
        QTransform m_transform;
    };

    QSize m_size;
    std::unique_ptr<Engine> m_engine;
    QList<Item> m_items;
};

// Every text item the widget and its children draw.
inline QList<Item> drawnTexts(QWidget &widget)
{
    Recorder device(widget.size());
    {
        QPainter painter(&device);
        widget.render(&painter);
    }
    return device.items();
}

// The text drawn inside the rectangle (widget coordinates), its items
// joined left to right: "38000.50", or "38…" for a cut one.
inline QString textIn(const QList<Item> &items, const QRect &rect)
{
    QList<Item> inside;
    for (const Item &i : items)
        if (rect.contains(i.at.toPoint()))
            inside << i;
    std::stable_sort(inside.begin(), inside.end(), [](const Item &a, const Item &b) { return a.at.x() < b.at.x(); });
    QString out;
    for (const Item &i : inside)
        out += i.text;
    return out;
}

}  // namespace PaintText
