#pragma once

namespace Lyn {

// The course's class type ("class_type" of the course record) as the room-connect client carries it
// from its request to its reply signal; the client gives the value no meaning.
using CourseMode = int;

}  // namespace Lyn
