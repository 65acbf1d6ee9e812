#pragma once

// The serializer core lives in the host library while the records that use it live in the logic
// module, which is built with hidden visibility. Classes whose type information or out-of-line
// members must be one and the same in both halves are marked with this attribute.
#define QUORIN_SERIALIZER_API __attribute__((visibility("default")))

// The per-field steps of the reader and the writer: a compare, a load or a store and a step.
// They are inlined into every record's field walk, where a call would cost more than the step.
#define QUORIN_SERIALIZER_INLINE [[gnu::always_inline]] inline
