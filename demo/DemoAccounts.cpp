// The session and account actions of the demo service.
#include "demo/DemoService.h"

#include <QJsonValue>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

QJsonValue userValue(const ActionContext& ctx) {
    const Account* a = ctx.user();
    return a ? QJsonValue(ctx.service.userJson(*a)) : QJsonValue(QJsonValue::Null);
}

// The service's own limits, checked whatever the client did first.
constexpr int kMaxNameCharacters = 60;
constexpr int kMaxEmailCharacters = 190;
constexpr int kMinPasswordBytes = 10;
constexpr int kMaxPasswordBytes = 72;

// User-perceived characters, as a person would count them.
qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// One wording for an unknown address and a wrong password, so the answer
// does not tell which addresses have an account.
HttpReply badLogin() {
    return HttpReply::error(401, u"Wrong e-mail or password."_s, u"BAD_LOGIN"_s);
}

// A new session id after a change of account, as a real service would do.
void renewSession(ActionContext& ctx) {
    ctx.session.csrf = DemoService::randomToken();
}

} // namespace

void registerAccountActions(DemoService& service) {
    service.addAction(
        u"bootstrap"_s,
        [](ActionContext& ctx) {
            if (ctx.session.csrf.isEmpty())
                ctx.session.csrf = DemoService::randomToken();
            return HttpReply::json({{u"ok"_s, true},
                                    {u"csrf"_s, ctx.session.csrf},
                                    {u"user"_s, userValue(ctx)},
                                    {u"flags"_s, ctx.service.flags()}});
        },
        false);

    service.addAction(u"register"_s, [](ActionContext& ctx) {
        if (!ctx.service.flags().value(u"registration"_s).toBool(true))
            return HttpReply::error(403, u"Registration is currently closed."_s, u"REGISTRATION_CLOSED"_s);
        const QString name = ctx.param(u"name"_s).trimmed();
        const QString email = ctx.param(u"email"_s).trimmed();
        const QString password = ctx.param(u"password"_s);
        const qsizetype nameLength = characterCount(name);
        if (nameLength < 2 || nameLength > kMaxNameCharacters)
            return HttpReply::error(400, u"Names need 2 to 60 characters."_s, u"BAD_NAME"_s);
        if (!email.contains(u'@') || email.size() > kMaxEmailCharacters)
            return HttpReply::error(400, u"Please enter a valid e-mail address."_s, u"BAD_EMAIL"_s);
        const qsizetype bytes = password.toUtf8().size();
        if (bytes < kMinPasswordBytes || bytes > kMaxPasswordBytes)
            return HttpReply::error(400, u"Passwords need 10 to 72 bytes."_s, u"BAD_PASSWORD"_s);
        QString error;
        const Account* a = ctx.service.addAccount(name, email, password, &error);
        if (!a)
            return HttpReply::error(409, error, u"EMAIL_TAKEN"_s);
        ctx.session.userId = a->id;
        renewSession(ctx);
        return HttpReply::json(
            {{u"ok"_s, true}, {u"csrf"_s, ctx.session.csrf}, {u"user"_s, ctx.service.userJson(*a)}});
    });

    service.addAction(u"login"_s, [](ActionContext& ctx) {
        const QString email = ctx.param(u"email"_s);
        const QString password = ctx.param(u"password"_s);
        // Over-long input is refused before any hashing.
        if (email.size() > kMaxEmailCharacters || password.toUtf8().size() > kMaxPasswordBytes)
            return HttpReply::error(400, u"That e-mail or password is too long."_s, u"TOO_LONG"_s);
        const Account* a = ctx.service.checkPassword(email, password);
        if (!a)
            return badLogin();
        ctx.session.userId = a->id;
        renewSession(ctx);
        return HttpReply::json(
            {{u"ok"_s, true}, {u"csrf"_s, ctx.session.csrf}, {u"user"_s, ctx.service.userJson(*a)}});
    });

    // The same answer whatever the address, so it tells nobody which
    // addresses have an account. Nothing is sent from the demo.
    service.addAction(u"forgot"_s, [](ActionContext& ctx) {
        if (ctx.param(u"email"_s).size() > kMaxEmailCharacters)
            return HttpReply::error(400, u"That e-mail address is too long."_s, u"TOO_LONG"_s);
        return HttpReply::json(
            {{u"ok"_s, true},
             {u"message"_s, u"If an account uses this address, we have sent a reset link to it."_s}});
    });

    service.addAction(u"logout"_s, [](ActionContext& ctx) {
        ctx.session.userId = 0;
        renewSession(ctx);
        return HttpReply::json(
            {{u"ok"_s, true}, {u"csrf"_s, ctx.session.csrf}, {u"user"_s, QJsonValue::Null}});
    });
}

} // namespace ludora::demo
