// Which SLEEF variant computes sine, cosine and power. By default the widest
// one the processor runs is chosen on first use; tests pick each in turn.
#pragma once

namespace vml {

enum class InstructionSet { sse2, sse4, avx, avx2, avx512 };

// The widest instruction set the processor runs.
InstructionSet widest_instruction_set();

// From now on sine, cosine and power use the variant for `set`, if the
// processor runs it; returns whether it does.
bool use_instruction_set(InstructionSet set);

}  // namespace vml
