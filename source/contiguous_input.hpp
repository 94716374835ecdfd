// An operand for the vector-math layer: the address of its first n elements
// as consecutive doubles. A contiguous array is handed over in place; any
// other is copied, in index order, into a scratch copy that lives as long as
// this object. An operand of no elements is neither tested nor read.
#pragma once

#include <cstdint>

#include "checked_array.hpp"
#include "storage.hpp"

class ContiguousInput {
public:
    ContiguousInput(const Array1D<const double>& operand, std::int32_t n) {
        if (n <= 0) return;
        operand.check_range(1, n);
        if (operand.contiguous()) {
            address_ = &operand.unchecked(1);
            return;
        }
        scratch_ = storage::Block::doubles(n);
        copy_elements(Array1D<double>(scratch_.as_doubles(), n), operand, n);
        address_ = scratch_.as_doubles();
    }

    const double* get() const noexcept { return address_; }

private:
    const double* address_ = nullptr;
    storage::Block scratch_;
};
