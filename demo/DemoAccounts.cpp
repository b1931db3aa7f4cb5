// The session and account actions of the demo service.
#include "demo/DemoService.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

QJsonValue userValue(const ActionContext& ctx) {
    const Account* a = ctx.user();
    return a ? QJsonValue(ctx.service.userJson(*a)) : QJsonValue(QJsonValue::Null);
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
        const QString name = ctx.param(u"name"_s).trimmed();
        const QString email = ctx.param(u"email"_s).trimmed();
        const QString password = ctx.param(u"password"_s);
        if (name.isEmpty())
            return HttpReply::error(400, u"Please enter a name."_s, u"BAD_NAME"_s);
        if (!email.contains(u'@'))
            return HttpReply::error(400, u"Please enter a valid e-mail address."_s, u"BAD_EMAIL"_s);
        if (password.size() < 6)
            return HttpReply::error(400, u"Passwords need at least 6 characters."_s, u"BAD_PASSWORD"_s);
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
        const Account* a = ctx.service.checkPassword(ctx.param(u"email"_s), ctx.param(u"password"_s));
        if (!a)
            return HttpReply::error(401, u"Wrong e-mail or password."_s, u"BAD_LOGIN"_s);
        ctx.session.userId = a->id;
        renewSession(ctx);
        return HttpReply::json(
            {{u"ok"_s, true}, {u"csrf"_s, ctx.session.csrf}, {u"user"_s, ctx.service.userJson(*a)}});
    });

    service.addAction(u"logout"_s, [](ActionContext& ctx) {
        ctx.session.userId = 0;
        renewSession(ctx);
        return HttpReply::json(
            {{u"ok"_s, true}, {u"csrf"_s, ctx.session.csrf}, {u"user"_s, QJsonValue::Null}});
    });
}

} // namespace ludora::demo
