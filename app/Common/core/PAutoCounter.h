#pragma once

// Counts how deeply a guarded operation is nested: +1 while the guard lives, -1 when it ends.
// The counter belongs to the caller and is neither owned nor reset here.
class PAutoCounter {
public:
    explicit PAutoCounter(int& counter);
    ~PAutoCounter();
    PAutoCounter(const PAutoCounter&) = delete;
    PAutoCounter& operator=(const PAutoCounter&) = delete;

private:
    int& m_counter;
};
