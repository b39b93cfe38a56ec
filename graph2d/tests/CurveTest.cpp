#include <gtest/gtest.h>
TEST(CurveTest, Placeholder) {}
