#pragma once

#include <QEvent>
#include <QScrollArea>

// The display dialog's scroll area around the details: a stock QScrollArea whose size hint is its
// details' current one (QScrollArea keeps the first it measured, taken before the details were
// polished, and bounds it), so that the details show whole wherever the dialog has room for them
// and scroll only where it has not.
class DetailsScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame, frame);
    }

protected:
    bool event(QEvent *event) override
    {
        // The details' size changed (another text, another font): the dialog lays them out anew.
        if (event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::event(event);
    }
};
