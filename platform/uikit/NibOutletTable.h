#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "uikit/UINib.h"

// The outlets that a stored view hierarchy connects to an owner, one row each: the
// outlet's name and the member that keeps it, owned (std::shared_ptr) or not
// (std::weak_ptr, for what the view tree keeps). An owner's setValueForKey asks its table
// first:
//
//     static const NibOutletTable<Panel>::Row kOutlets[] = {
//         NibOutletTable<Panel>::outlet("okButton", &Panel::okButton_),
//     };
//     if (const auto connected = NibOutletTable<Panel>::connect(*this, kOutlets, value, key))
//         return *connected;
template <class Owner>
class NibOutletTable {
public:
    struct Row {
        const char* name;
        std::function<bool(Owner&, const std::any&)> connect;
    };

    template <class T>
    static Row outlet(const char* name, std::shared_ptr<T> Owner::*member) {
        return {name, [member](Owner& owner, const std::any& value) {
                    return store(owner.*member, UINib::outletObject<T>(value));
                }};
    }
    template <class T>
    static Row outlet(const char* name, std::weak_ptr<T> Owner::*member) {
        return {name, [member](Owner& owner, const std::any& value) {
                    return store(owner.*member, UINib::outletObject<T>(value));
                }};
    }

    // Connects the row named key and answers whether the value was an object of the
    // outlet's class (a wrong one leaves the outlet as it was); none when no row has the
    // name.
    template <std::size_t N>
    static std::optional<bool> connect(Owner& owner, const Row (&rows)[N], const std::any& value,
                                       const std::string& key) {
        for (const Row& row : rows) {
            if (key == row.name) {
                return row.connect(owner, value);
            }
        }
        return std::nullopt;
    }

private:
    template <class Member, class T>
    static bool store(Member& member, std::shared_ptr<T> object) {
        if (!object) {
            return false;
        }
        member = std::move(object);
        return true;
    }
};
