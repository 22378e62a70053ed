/*
 * Two stacked arrow buttons feed Step, which moves a bounded position and emits stepped after a
 * change; SetPosition clamps its value and emits nothing.
 */
#include "controls/TvxCalendarYearSpinner.h"

#include <QToolButton>

#include <algorithm>

namespace plevo {

TvxCalendarYearSpinner::TvxCalendarYearSpinner(QWidget* parent)
    : QWidget(parent)
    , up_(new QToolButton(this))
    , down_(new QToolButton(this))
{
    setObjectName(QStringLiteral("YearSpinner"));
    up_->setObjectName(QStringLiteral("YearSpinnerUp"));
    down_->setObjectName(QStringLiteral("YearSpinnerDown"));
    for (QToolButton* button : {up_, down_}) {
        // The calendar keeps the keyboard focus while the spinner is used.
        button->setFocusPolicy(Qt::NoFocus);
        // A button held down keeps sending clicked, and each click runs Step once.
        button->setAutoRepeat(true);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setToolTip(tr("Следующий год"));
    down_->setToolTip(tr("Предыдущий год"));
    connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
    resize(20, 24);
}

void TvxCalendarYearSpinner::SetPosition(int position)
{
    position_ = std::clamp(position, kMinimum, kMaximum);
}

void TvxCalendarYearSpinner::Step(int delta)
{
    const int next = position_ + delta;
    // At 9999 a step up ends here, before the signal, so a listener hears just the steps that
    // moved the position.
    if (next < kMinimum || next > kMaximum)
        return;
    position_ = next;
    emit stepped(delta);
}

void TvxCalendarYearSpinner::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    // The lower button takes the odd pixel: a height of 25 splits into 12 and 13.
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

} // namespace plevo
