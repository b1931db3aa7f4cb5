#pragma once

#include "service/Comic.h"

#include <QString>
#include <variant>

namespace ludora {

// A screen that can be pushed on a section's stack.
class Route {
public:
    enum class Kind { comic, comments, category, collection, club, quotes };

    struct ComicPage {
        Comic comic;
        friend bool operator==(const ComicPage&, const ComicPage&) = default;
    };
    struct Comments {
        qint64 comicId = 0;
        QString title;
        friend bool operator==(const Comments&, const Comments&) = default;
    };
    struct Category {
        QString name;
        friend bool operator==(const Category&, const Category&) = default;
    };
    struct Collection {
        qint64 id = 0;
        QString title;
        friend bool operator==(const Collection&, const Collection&) = default;
    };
    struct Club {
        qint64 id = 0;
        friend bool operator==(const Club&, const Club&) = default;
    };
    struct Quotes {
        QString text;
        friend bool operator==(const Quotes&, const Quotes&) = default;
    };
    // In Kind order.
    using Payload = std::variant<ComicPage, Comments, Category, Collection, Club, Quotes>;

    static Route comic(Comic comic) { return Route(ComicPage{std::move(comic)}); }
    static Route comments(qint64 comicId, QString title) {
        return Route(Comments{comicId, std::move(title)});
    }
    static Route category(QString name) { return Route(Category{std::move(name)}); }
    static Route collection(qint64 id, QString title) { return Route(Collection{id, std::move(title)}); }
    static Route club(qint64 id) { return Route(Club{id}); }
    static Route quotes(QString text) { return Route(Quotes{std::move(text)}); }

    Kind kind() const { return static_cast<Kind>(m_payload.index()); }
    template <typename T> const T* get() const { return std::get_if<T>(&m_payload); }
    // Calls the one of `fs` that takes this route's payload. Give one per
    // kind and no catch-all, so a new kind does not build until each caller
    // names it.
    template <typename... Fs> decltype(auto) visit(Fs&&... fs) const;

    // A comic compares by the comic's own equality (id, issue, note), so the
    // same comic with another title is the same route.
    friend bool operator==(const Route&, const Route&) = default;

private:
    explicit Route(Payload payload) : m_payload(std::move(payload)) {}
    Payload m_payload;
};

template <typename... Fs> struct RouteVisitor : Fs... { using Fs::operator()...; };
template <typename... Fs> RouteVisitor(Fs...) -> RouteVisitor<Fs...>;

template <typename... Fs> decltype(auto) Route::visit(Fs&&... fs) const {
    return std::visit(RouteVisitor{std::forward<Fs>(fs)...}, m_payload);
}

size_t qHash(const Route& route, size_t seed = 0);

// One entry of a section's stack. A fresh id for every push lets one route
// come back as a new page after others.
struct PageEntry {
    quint64 id = 0;
    Route route = Route::category({});

    friend bool operator==(const PageEntry&, const PageEntry&) = default;
};

size_t qHash(const PageEntry& entry, size_t seed = 0);

} // namespace ludora
