#include "network/IPV4Validator.h"

#include <gtest/gtest.h>

namespace Network {
namespace {

struct ValidatorCase {
    const char* list;
    bool parses;
    std::vector<const char*> admitted;
    std::vector<const char*> refused;
};

class IPV4ValidatorCases : public ::testing::TestWithParam<ValidatorCase> {};

TEST_P(IPV4ValidatorCases, AdmitsExactlyTheListedClients)
{
    const ValidatorCase& c = GetParam();
    IPV4Validator validator;
    EXPECT_EQ(validator.FromString(c.list), c.parses) << c.list;
    for (const char* address : c.admitted)
        EXPECT_TRUE(validator.IsValid(address)) << c.list << " should admit " << address;
    for (const char* address : c.refused)
        EXPECT_FALSE(validator.IsValid(address)) << c.list << " should refuse " << address;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, IPV4ValidatorCases,
    ::testing::Values(
        ValidatorCase{"10.0.0.1; 10.0.0.2;;192.168.1.1-192.168.1.20", true,
                      {"10.0.0.1", "10.0.0.2", "192.168.1.1", "192.168.1.7", "192.168.1.20"},
                      {"192.168.2.7", "192.168.1.21", "10.0.0.3"}},
        // Exact entries compare as text.
        ValidatorCase{"10.0.0.1", true, {"10.0.0.1"}, {"010.0.0.1", "10.0.0.1 "}},
        ValidatorCase{"1.2.3.4-1.2.3.4", true, {"1.2.3.4"}, {"1.2.3.5", "1.2.3.3"}},
        // A range across an octet boundary covers whole addresses, not octet-wise boxes.
        ValidatorCase{"10.0.0.5-10.0.1.9", true,
                      {"10.0.0.5", "10.0.0.255", "10.0.1.0", "10.0.1.9"},
                      {"10.0.0.1", "10.0.1.250", "10.0.0.4", "10.0.1.10"}},
        ValidatorCase{"10.0.0.200-10.0.1.5", true, {"10.0.0.250", "10.0.1.1"}, {"10.0.0.199", "10.0.1.6"}},
        // A list that does not parse admits nobody, not even the entries read before the error.
        ValidatorCase{"10.0.0.1;10.0.0.300;10.0.0.3", false, {}, {"10.0.0.1", "10.0.0.3", "8.8.8.8"}},
        ValidatorCase{"1.2.3.9-1.2.3.4", false, {}, {"1.2.3.5"}},
        ValidatorCase{"1.2.3", false, {}, {"1.2.3.0"}},
        ValidatorCase{"1.2.3.4-1.2.3.5-1.2.3.6", false, {}, {"1.2.3.4"}},
        ValidatorCase{"-1.2.3.4", false, {}, {"1.2.3.4"}},
        ValidatorCase{"", false, {}, {"1.2.3.4"}}));

TEST(IPV4ValidatorTest, EmptyValidatorAdmitsEverybody)
{
    IPV4Validator validator;
    EXPECT_TRUE(validator.IsValid("8.8.8.8"));
    EXPECT_TRUE(validator.IsValid("not an address"));
}

TEST(IPV4ValidatorTest, DottedQuadReadsPartsLikeAtoi)
{
    IPV4Validator::Octets octets;
    ASSERT_TRUE(IPV4Validator::StringToIP("1..2.3", octets));
    EXPECT_EQ(octets, (IPV4Validator::Octets{1, 0, 2, 3}));
    ASSERT_TRUE(IPV4Validator::StringToIP(" 7.8x.+9.10", octets));
    EXPECT_EQ(octets, (IPV4Validator::Octets{7, 8, 9, 10}));
    EXPECT_TRUE(IPV4Validator::IsDottedQuad("a.b.c.d"));
    EXPECT_FALSE(IPV4Validator::IsDottedQuad("1.2.3.256"));
    EXPECT_FALSE(IPV4Validator::IsDottedQuad("1.2.-3.4"));
    EXPECT_FALSE(IPV4Validator::IsDottedQuad("1.2.3.99999999999999999999"));
}

TEST(IPV4ValidatorTest, ToStringListsAddressesThenRanges)
{
    IPV4Validator validator;
    ASSERT_TRUE(validator.FromString("10.0.0.2 192.168.1.1-192.168.001.20;10.0.0.1"));
    EXPECT_EQ(validator.ToString(), "10.0.0.1;10.0.0.2;192.168.1.1-192.168.1.20");
}

} // namespace
} // namespace Network
