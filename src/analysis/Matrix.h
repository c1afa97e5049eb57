// MATRX2: the dynamic two-dimensional array of doubles in which the analysis keeps its element
// matrices. Indexes run from 0 but the analysis uses 1..n only: row 0 and column 0 exist and
// stay unused, so a 12 x 12 matrix is allocated as 13 x 13.
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace kavrel {

class MATRX2 {
public:
    MATRX2() = default;
    MATRX2(int rows, int cols) { resize(rows, cols); }

    // Re-dimensions to rows x cols elements, all zero.
    void resize(int rows, int cols) {
        rows_ = rows;
        cols_ = cols;
        data_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0.0);
    }

    int rows() const { return rows_; }
    int cols() const { return cols_; }

    double& operator()(int i, int j) {
        assert(i >= 0 && i < rows_ && j >= 0 && j < cols_);
        return data_[static_cast<std::size_t>(i) * static_cast<std::size_t>(cols_) +
                     static_cast<std::size_t>(j)];
    }
    double operator()(int i, int j) const {
        assert(i >= 0 && i < rows_ && j >= 0 && j < cols_);
        return data_[static_cast<std::size_t>(i) * static_cast<std::size_t>(cols_) +
                     static_cast<std::size_t>(j)];
    }

private:
    int rows_ = 0;
    int cols_ = 0;
    std::vector<double> data_;
};

}  // namespace kavrel
