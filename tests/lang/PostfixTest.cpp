/*
 * Appends a table of OpObj values to one PostfixList and reads them back through its iterators.
 * All share one list, so an object read with the wrong length would also disturb those after it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lang/Postfix.h"

namespace {

// Value counts for every kind: {okOperator, opEq, 5} must come back with its 5.
bool operator==(const OpObj& a, const OpObj& b) { return a.Kind == b.Kind && a.Op == b.Op && a.Value == b.Value; }

// Every form a list stores an object in: one byte, a table position or a
// value after it, or the whole object.
const OpObj kObjects[] = {
    {okVariable, opNone, 0},         {okVariable, opNone, 63},      {okVariable, opNone, 64},
    {okVariable, opNone, -1},        {okVariable, opNone, INT32_MAX}, {okVariable, opNone, INT64_MAX},
    {okConstant, opNone, 0},         {okConstant, opNone, 126},     {okConstant, opNone, 127},
    {okConstant, opNone, -1},        {okConstant, opNone, INT64_MIN}, {okOperator, opAdd, 0},
    {okOperator, opAbs, 0},          {okOperator, opBad, 0},        {okOperator, opNone, 0},
    {okOperator, opEq, 5},           {okError, opBad, 0},           {okError, opNone, 7},
    {200, 200, -123456789},
};

TEST(PostfixList, GivesBackEveryObjectAsAppended) {
    PostfixList list;
    for (const OpObj& obj : kObjects) list.Append(obj);
    const std::vector<OpObj> back(list.begin(), list.end());
    // Stops on a wrong count, since the loop below uses positions in back to index kObjects.
    ASSERT_EQ(back.size(), std::size(kObjects));
    EXPECT_EQ(list.Size(), std::size(kObjects));
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(back[i] == kObjects[i]);
    }
}

}  // namespace
