/*
 * Registers the filter types by name, so queued connections can carry them.
 */
#include "Common/ui/RuvFilter.h"

namespace RuvFilter {

void registerMetaTypes() {
    qRegisterMetaType<Data>("RuvFilter::Data");
    qRegisterMetaType<QList<Data>>("QList<RuvFilter::Data>");
}

}  // namespace RuvFilter
