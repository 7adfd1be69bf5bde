#pragma once

namespace Lyn {

// The phase of an answer sheet.
enum ASAction : int {
    ASIdle = 0,
    ASPeek = 1,   // the students write on their own pages
    ASCheck = 2,  // the sheets are collected
};

}  // namespace Lyn
