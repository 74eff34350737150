/*
 * Checks the pieces a trace line is made from and the rules for when one is written. Reason codes
 * become short text, the state of a button is folded into one number, and a small table remembers
 * for each widget the last number and the time of its line. A line is due when that number changes
 * or enough time has passed. The global buttons use a coarser state instead, and write on its
 * changes.
 */
#include "recharge/trace/trace_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Text(const ReasonList &reasons, int *written = nullptr)
{
    char text[80];
    int count = ReasonsText(reasons, text, sizeof text);
    if (written)
        *written = count;
    return text;
}

} // namespace

TEST(TraceReasons, TextOfTheHostsList)
{
    EXPECT_EQ(Text(ReasonList{-1, {}}), "-");
    EXPECT_EQ(Text(ReasonList{0, {}}), "none");
    EXPECT_EQ(Text(ReasonList{3, {0xD, 0xE, 3}}), "D,E,3");
    EXPECT_EQ(Text(ReasonList{2, {0xD, 3}}), "D,3");

    // The list claims 18 codes but only 16 are filled in, and the count returned is that of the
    // codes written.
    ReasonList eighteen{18, {}};
    for (uint32_t i = 0; i < 16; ++i)
        eighteen.codes[i] = 0xA0 + i;
    int written = 0;
    std::string text = Text(eighteen, &written);
    EXPECT_EQ(written, 16);
    EXPECT_EQ(text.rfind("A0,A1,", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 2), "AF");

    // Eight-digit codes with their commas pass 69 characters at the eighth, which makes 71. All
    // sixteen would need 143, more than the 80-byte buffer holds.
    ReasonList wide{16, {}};
    for (uint32_t i = 0; i < 16; ++i)
        wide.codes[i] = 0xFFFFFFF0 + i;
    text = Text(wide, &written);
    EXPECT_LT(written, 16) << "stops once the text is longer than 69 characters";
    EXPECT_LE(text.size(), 79u);
}

TEST(TraceSignature, SameStateSameSignature)
{
    ReasonList reasons{2, {0xD, 3}};
    TraceSignatureInput in{'n', 7, 1, 0x1234, 0.25f, 2, false, 12.0f, 4};
    uint32_t base = TraceSignature(in, reasons, 2);
    EXPECT_EQ(TraceSignature(in, reasons, 2), base);
    // The sum written out by hand: 110 is the letter n and 25 is the share 0.25 in hundredths.
    // Each reason code is then folded in by multiplying by 31, so their order counts, and the
    // picture is added last. Changing a factor in the function means changing it here.
    uint32_t expected = 110u + 31u * 7 + 7u * 1 + 1009u * 25 + 101u * 2 + 5 + 0 + 13u * 0x1234 + 17u;
    expected = 31u * expected + 0xD;
    expected = 31u * expected + 3;
    expected += 7919u * 4;
    EXPECT_EQ(base, expected);

    struct Change {
        const char *name;
        void (*apply)(TraceSignatureInput &);
    } changes[] = {
        {"letter", [](TraceSignatureInput &i) { i.letter = 's'; }},
        {"share", [](TraceSignatureInput &i) { i.maxShare = 0.26f; }},
        {"calls", [](TraceSignatureInput &i) { i.calls = 3; }},
        {"enabled", [](TraceSignatureInput &i) { i.enabled = true; }},
        {"ticks left", [](TraceSignatureInput &i) { i.ticksLeft = 0.5f; }},
        {"picture", [](TraceSignatureInput &i) { i.picture = 5; }},
    };
    for (const Change &c : changes) {
        TraceSignatureInput changed = in;
        c.apply(changed);
        EXPECT_NE(TraceSignature(changed, reasons, 2), base) << c.name;
    }
    EXPECT_NE(TraceSignature(in, ReasonList{2, {0xE, 3}}, 2), base) << "reasons";
}

TEST(TracePlaces, AWidgetKeepsItsPlaceAndAFifthTakesTheOldest)
{
    TracePlace places[4] = {};
    // Never given values, as only the addresses serve as widgets.
    int w[5];
    bool isNew;
    for (int i = 0; i < 4; ++i) {
        int at = ChooseTracePlace(places, &w[i], &isNew);
        EXPECT_TRUE(isNew);
        EXPECT_EQ(at, i);
        // Gives the times 1040, 1030, 1020 and 1010, so the oldest line is in the last place and
        // not the first.
        places[at].lineMs = 1000 + 10 * (4 - i);  // place 3 wrote its line first
    }
    EXPECT_EQ(ChooseTracePlace(places, &w[1], &isNew), 1);
    EXPECT_FALSE(isNew);
    int fifth = ChooseTracePlace(places, &w[4], &isNew);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(fifth, 3);
    EXPECT_EQ(places[3].widget, &w[4]);
    EXPECT_EQ(places[3].signature, 0u);
}

TEST(TracePlaces, LineOnChangeOrEveryTwoSeconds)
{
    // Signature 77, last line at 5000: 1999 ms later is too soon, 2000 ms is due, and another
    // signature is due after 1 ms.
    TracePlace place{nullptr, 77, 5000};
    EXPECT_FALSE(TraceLineDue(place, 77, 6999));
    EXPECT_TRUE(TraceLineDue(place, 77, 7000));
    EXPECT_TRUE(TraceLineDue(place, 78, 5001));
}

TEST(GlobalTrace, LinesOnlyWhenTheStateChanges)
{
    // Starting from 0, the 30 is a change and is written; 20 and 11 share its state, 10 enters the
    // next and 9 stays there.
    int32_t state = 0;
    std::string written;
    for (int32_t left : {30, 20, 11, 10, 9, 0}) {
        int32_t now = GlobalTraceState(left);
        if (now != state) {
            state = now;
            written += std::to_string(left) + " ";
        }
    }
    EXPECT_EQ(written, "30 10 0 ");
    EXPECT_EQ(GlobalTraceState(-4), 0);
    EXPECT_EQ(GlobalTraceState(1), 1);
    EXPECT_EQ(GlobalTraceState(11), 2);
}
