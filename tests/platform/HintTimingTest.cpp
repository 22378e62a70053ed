/*
 * Checks how long the pointer waits before a hint and how long the hint stays, using tool tip
 * events sent by hand. InstallHintTiming hooks into the application, and the delay and display
 * time are process-wide settings, so SetUp gives them known values before each test. Most tests
 * replace the shower with one that records its arguments in shown_; the last two clear it to watch
 * the real QToolTip.
 */
#include "platform/Hints.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <vector>

using namespace plevo::platform;

namespace {

// The arguments of one call to the hint shower, kept so that a test can check them after the
// event.
struct ShownHint {
    QPoint pos;
    QString text;
    QWidget* widget;
    int displayMs;
};

class HintTimingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallHintTiming(*qApp);
        SetHintDelay(kHintDelay);
        SetHintDisplayTime(std::chrono::seconds(5));
        previous_ = SetHintShower([this](const QPoint& pos, const QString& text, QWidget* widget, int ms) {
            shown_.push_back({pos, text, widget, ms});
        });
    }
    void TearDown() override
    {
        SetHintShower(previous_);
        QToolTip::hideText();
    }

    // Delivers the event at once instead of resting the pointer for the wake-up delay. sendEvent
    // is synchronous, so shown_ can be read as soon as this returns.
    static void SendHintEvent(QWidget* widget, QPoint local = {3, 3})
    {
        QHelpEvent event(QEvent::ToolTip, local, widget->mapToGlobal(local));
        QApplication::sendEvent(widget, &event);
    }

    std::vector<ShownHint> shown_;
    HintShower previous_;
};

TEST_F(HintTimingTest, WakeUpDelayComesFromTheTimingAlsoUnderAStyleSheet)
{
    QWidget plain;
    QLabel styled;
    // A widget with a style sheet gets a style object of its own wrapped around the application's,
    // so the delay has to come through that one too. ensurePolished applies the sheet without
    // showing the label.
    styled.setStyleSheet(QStringLiteral("color: blue"));
    styled.ensurePolished();

    EXPECT_EQ(plain.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), kHintDelay.count());
    EXPECT_EQ(styled.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), kHintDelay.count());

    // The new delay must be seen by widgets that already have their style, with no second install.
    SetHintDelay(std::chrono::milliseconds(350));
    EXPECT_EQ(plain.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 350);
    EXPECT_EQ(styled.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 350);
}

TEST_F(HintTimingTest, InstallingTwiceKeepsOneStyleAndOneFilter)
{
    QStyle* style = QApplication::style();
    // SetUp has installed the timing already, so this is the second call. A second filter would
    // record the hint twice, and a second style would change the pointer.
    InstallHintTiming(*qApp);
    EXPECT_EQ(QApplication::style(), style);

    QWidget widget;
    widget.setToolTip(QStringLiteral("Настройки..."));
    SendHintEvent(&widget);
    EXPECT_EQ(shown_.size(), 1u);
}

TEST_F(HintTimingTest, AHintShowsItsTextForTheDisplayTimeInForce)
{
    QWidget widget;
    widget.setToolTip(QStringLiteral("evd Редактор"));
    SetHintDisplayTime(std::chrono::seconds(20));

    SendHintEvent(&widget, {5, 6});

    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, QStringLiteral("evd Редактор"));
    EXPECT_EQ(shown_[0].widget, &widget);
    // 20 seconds reach the shower as 20000 milliseconds, not the 5 seconds from SetUp.
    EXPECT_EQ(shown_[0].displayMs, 20000);
    EXPECT_EQ(shown_[0].pos, widget.mapToGlobal(QPoint(5, 6)));
}

TEST_F(HintTimingTest, AHintTimeLongerThanTheToolkitCountsIsTheLongestItCounts)
{
    // The settings file may hold any 32-bit number of seconds.
    QWidget widget;
    widget.setToolTip(QStringLiteral("Настройки..."));
    // 2147483647 seconds are a thousand times more milliseconds than an int holds. The value must
    // stop at the largest int and not wrap round to a negative or short time.
    SetHintDisplayTime(std::chrono::seconds(std::numeric_limits<std::int32_t>::max()));

    SendHintEvent(&widget);

    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].displayMs, std::numeric_limits<int>::max());
}

TEST_F(HintTimingTest, AControlWithoutHintTextShowsNone)
{
    QWidget window;
    auto* memo = new QWidget(&window);

    SendHintEvent(memo);
    SendHintEvent(&window);

    EXPECT_TRUE(shown_.empty());
}

TEST_F(HintTimingTest, TheRealToolTipShowsAndHidesAfterTheDisplayTime)
{
    // With an empty shower the hint goes to the real QToolTip. TearDown still puts back the shower
    // that was there before SetUp.
    SetHintShower({});
    QWidget widget;
    widget.resize(100, 40);
    widget.setToolTip(QStringLiteral("Выход из программы"));
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    SetHintDisplayTime(std::chrono::milliseconds(150));

    SendHintEvent(&widget);

    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Выход из программы"));
    // The hint should go after 150 ms; the 3000 ms are only the limit for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
}

TEST_F(HintTimingTest, HideHintHidesTheShowingHint)
{
    SetHintShower({});
    QWidget widget;
    widget.setToolTip(QStringLiteral("О программе"));
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    SendHintEvent(&widget);
    ASSERT_TRUE(QToolTip::isVisible());
    // The display time is still the 5 seconds from SetUp, longer than the 3 seconds waited below,
    // so the hint cannot pass by running out on its own.
    HideHint();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
}

} // namespace
