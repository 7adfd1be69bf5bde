/*
 * The destructor balances the constructor even on early return or exception.
 */
#include "Common/core/PAutoCounter.h"

PAutoCounter::PAutoCounter(int& counter) : m_counter(counter) { ++m_counter; }

PAutoCounter::~PAutoCounter() { --m_counter; }
