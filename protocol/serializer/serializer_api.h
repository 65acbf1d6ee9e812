#pragma once

// The serializer core lives in the host library while the records that use it live in the logic
// module, which is built with hidden visibility. Classes whose type information or out-of-line
// members must be one and the same in both halves are marked with this attribute.
#define QUORIN_SERIALIZER_API __attribute__((visibility("default")))
