// Reaching another interface of an object without touching its reference count. A design object's
// count starts at 0 and the Release that brings it back to 0 deletes it, so querying and releasing
// an object that no one counts yet (a component not on a sheet, one being built or loaded) would
// delete it under the caller. Design objects derive from every interface they answer, so a cast
// finds the same interface the query would.
#pragma once

namespace vell {

// The object's Interface, or null when it has none (or the object is null); no reference is added.
template <typename Interface, typename Object>
Interface* BorrowInterface(Object* object)
{
    return dynamic_cast<Interface*>(object);
}

} // namespace vell
