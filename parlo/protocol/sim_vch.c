#include "sim_vch.h"
int rep_id_compare(uint64_t a, uint64_t b) { return a < b ? -1 : a > b ? 1 : 0; }
