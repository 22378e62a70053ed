#pragma once

#include <QString>
#include <chrono>
#include <functional>

class QApplication;
class QPoint;
class QWidget;

namespace plevo::platform {

// Hint timing for the whole application: a fixed wake-up delay before a hint
// shows and a display time after which it hides (the hint time of the
// settings). Installed once; later changes take effect at the next hint.
void InstallHintTiming(QApplication& app);

// The wake-up delay of every hint.
inline constexpr std::chrono::milliseconds kHintDelay{200};

void SetHintDelay(std::chrono::milliseconds delay);
std::chrono::milliseconds HintDelay();
// A time longer than the toolkit can count is cut to the longest it can.
void SetHintDisplayTime(std::chrono::milliseconds time);
std::chrono::milliseconds HintDisplayTime();

// Shows `text` as the hint of `widget` at a global position for the display
// time; an empty text shows nothing. Widgets that answer their hint events
// themselves (the grid's viewport) call this so their hints keep the timing.
void ShowHintText(const QPoint& globalPos, const QString& text, QWidget* widget);
// Hides the hint that is showing now, if any, at once; the pointer resting
// again for the delay shows the next one.
void HideHint();

// Tests replace the showing of a hint; an empty function restores the real
// tool tip. Returns the function that was in force.
using HintShower = std::function<void(const QPoint& globalPos, const QString& text, QWidget* widget, int displayMs)>;
HintShower SetHintShower(HintShower shower);

} // namespace plevo::platform
