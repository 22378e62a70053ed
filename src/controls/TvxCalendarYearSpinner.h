#pragma once

#include <QWidget>

class QToolButton;

namespace plevo {

// A small up-down control beside the year in the calendar's title. It keeps a
// position of its own, 1800..9999 without wrapping, and reports each step.
class TvxCalendarYearSpinner : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinimum = 1800;
    static constexpr int kMaximum = 9999;

    explicit TvxCalendarYearSpinner(QWidget* parent = nullptr);

    int Position() const { return position_; }
    void SetPosition(int position);
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    // +1 for a step up, -1 for a step down; at a bound no step is made.
    void stepped(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Step(int delta);

    QToolButton* up_;
    QToolButton* down_;
    int position_ = kMinimum;
};

} // namespace plevo
