/*
 * Runs single texts through CheckAddressText and compares the verdict and, for accepted texts, the
 * address. Every row of the value list becomes its own test of one parameterised suite, and the
 * separator is part of the row, so one text can be tried under two locales. The rows come in three
 * groups: accepted texts, numbers outside 1..255, and texts that are not numbers.
 */
#include "modbus/slave_address.h"

#include <gtest/gtest.h>

namespace modbus {
namespace {

using Verdict = AddressCheck::Verdict;

// Address counts only in rows whose Result is Valid; the other rows hold 0 there.
struct AddressCase {
    const char* Text;
    char DecimalSeparator;
    Verdict Result;
    int Address;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AddressCase. The quotes keep blank and empty texts visible in a failure.
void PrintTo(const AddressCase& Case, std::ostream* Out) {
    *Out << '"' << Case.Text << '"';
}

class AddressText : public testing::TestWithParam<AddressCase> {};

TEST_P(AddressText, IsCheckedAndRoundedHalfToEven) {
    const AddressCheck Check = CheckAddressText(GetParam().Text, GetParam().DecimalSeparator);
    EXPECT_EQ(Check.Result, GetParam().Result);
    if (GetParam().Result == Verdict::Valid) {
        EXPECT_EQ(Check.Address, GetParam().Address);
    }
}

// Halves show the rounding at both ends: 254.5 goes to the even 254 and passes, 255.5 goes to 256
// and 0.5 to 0, both out of range. "1,5" is a number with ',' as separator and none with '.'.
INSTANTIATE_TEST_SUITE_P(
    Texts, AddressText,
    testing::Values(
        AddressCase{"1", '.', Verdict::Valid, 1}, AddressCase{"255", '.', Verdict::Valid, 255},
        AddressCase{" 7 ", '.', Verdict::Valid, 7}, AddressCase{"\t12 ", '.', Verdict::Valid, 12},
        AddressCase{"1.5", '.', Verdict::Valid, 2}, AddressCase{"2.5", '.', Verdict::Valid, 2},
        AddressCase{"254.5", '.', Verdict::Valid, 254},
        AddressCase{"255.4", '.', Verdict::Valid, 255}, AddressCase{"+3", '.', Verdict::Valid, 3},
        AddressCase{".9", '.', Verdict::Valid, 1}, AddressCase{"7.", '.', Verdict::Valid, 7},
        AddressCase{"2e1", '.', Verdict::Valid, 20}, AddressCase{"25E-1", '.', Verdict::Valid, 2},
        AddressCase{"1,5", ',', Verdict::Valid, 2}, AddressCase{"1.5", ',', Verdict::Valid, 2},

        AddressCase{"0", '.', Verdict::OutOfRange, 0},
        AddressCase{"-1", '.', Verdict::OutOfRange, 0},
        AddressCase{"-3", '.', Verdict::OutOfRange, 0},
        AddressCase{"0.3", '.', Verdict::OutOfRange, 0},
        AddressCase{"0.4", '.', Verdict::OutOfRange, 0},
        AddressCase{"0.5", '.', Verdict::OutOfRange, 0},
        AddressCase{"255.5", '.', Verdict::OutOfRange, 0},
        AddressCase{"256", '.', Verdict::OutOfRange, 0},
        AddressCase{"2550", '.', Verdict::OutOfRange, 0},
        AddressCase{"40000", '.', Verdict::OutOfRange, 0},
        AddressCase{"1e999", '.', Verdict::OutOfRange, 0},
        AddressCase{"1e-999", '.', Verdict::OutOfRange, 0},

        AddressCase{"", '.', Verdict::NotANumber, 0},
        AddressCase{"   ", '.', Verdict::NotANumber, 0},
        AddressCase{"abc", '.', Verdict::NotANumber, 0},
        AddressCase{"1a", '.', Verdict::NotANumber, 0},
        AddressCase{"1,5", '.', Verdict::NotANumber, 0},
        AddressCase{"1 000", '.', Verdict::NotANumber, 0},
        AddressCase{"0x10", '.', Verdict::NotANumber, 0},
        AddressCase{"inf", '.', Verdict::NotANumber, 0},
        AddressCase{"nan", '.', Verdict::NotANumber, 0},
        AddressCase{".", '.', Verdict::NotANumber, 0},
        AddressCase{"+", '.', Verdict::NotANumber, 0},
        AddressCase{"1e", '.', Verdict::NotANumber, 0},
        AddressCase{"--1", '.', Verdict::NotANumber, 0},
        AddressCase{"１", '.', Verdict::NotANumber, 0}));

}  // namespace
}  // namespace modbus
