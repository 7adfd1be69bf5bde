/*
 * Holds the defaulted constructor and destructor, which add no behaviour.
 */
#include "model/course/PCacheManager.h"

PCacheManager::PCacheManager() = default;

PCacheManager::~PCacheManager() = default;
