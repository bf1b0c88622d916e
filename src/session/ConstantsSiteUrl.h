/*
 * Builds the full set of web addresses from a base address and a store link. `make` first
 * normalises the base, then joins each fixed path to it, so the base has to be final before the
 * first join. The result owns its strings and keeps no reference to the arguments. Some entries
 * are complete addresses and others end in "/" as prefixes that can be extended, so the trailing
 * slash is part of each value.
 */
#pragma once
// The web server's addresses: `BASE_URL` (the session's web base address,
// ending in "/") and every page, prefix and API path below it, plus the
// store page `ShareUrl`, which is not under the base. Built once from the
// settings by the REST client and read through it. Plain data.

#include <string>
#include <string_view>

namespace LudoGame::Constants {

// A default-constructed table has only empty strings; `make` is what fills it. A new address needs
// both a field here and an assignment there, otherwise it stays empty without any compile error.
struct SiteUrl {
    std::string ShareUrl;
    std::string BASE_URL;
    std::string FORGATE_PASSWORD_URL;
    std::string GAME_SETTING_URL;
    std::string SHOP_PRODUCT_LIST_URL;
    std::string IAP_CHIPS_PURCHASE_DATA;
    std::string IAP_DIAMOND_PURCHASE_DATA;
    std::string PROFILE_IMAGE_UPLOAD_URL;
    std::string INSTALL_REFERRER_URL;
    std::string WELCOM_POPUP_URL;
    std::string FCM_URL;
    std::string AD_TW_URL;
    std::string REFERRAL_URL;
    std::string DOWNLOAD_BASE;
    // Derived from `DOWNLOAD_BASE`, so it follows any change to that prefix.
    std::string DOWNLOAD_INVENTORY;
    std::string GET_PANCARD;
    std::string UPDATE_PANCARD;
    std::string GET_BANK_ACCOUNT;
    std::string UPDATE_BANK_ACCOUNT;
    std::string RESEND_EMAIL_OTP;
    std::string EMAIL_OTP_VERIFY;
    std::string RESEND_SMS_OTP;
    std::string SMS_OTP_VERIFY;
    std::string GET_WITHDRAWAL_REQUEST;
    std::string MAKE_WITHDRAWAL_REQUEST;
    std::string CANCEL_WITHDRAWAL_REQUEST;
    std::string DOWNLOAD_PATH;
    std::string DOWNLOAD_PATH_HOME_BANNER;
    std::string PRIVACY;
    std::string LEADERBOARD;
    std::string ADD_CASH;
    std::string GOOGLE_LOGIN;
    std::string FACEBOOK_LOGIN;
    std::string DELETE_ACCOUNT;
    std::string GET_MOBILE_OTP;
    std::string VERIFY_MOBILE_LOGIN_OTP;
    std::string VERIFY_MOBILE_OTP;
    std::string REGISTRATION_WITH_MOBILE;
    std::string GET_PROFILE;
    std::string UPDATE_PROFILE;
    std::string GET_WALLET;
    std::string REWARD_CLAIM;
    std::string INVENTORY_ALL_PRODUCT_LIST_URL;
    std::string INVENTORY_By_ID_URL;
    std::string INVENTORY_ALL_WITH_TYPE_PRODUCT_LIST_URL;
    std::string INVENTORY_BUY_URL;
    std::string INVENTORY_PURCHASED_URL;
    std::string EMOJI_ALL_URL;
    std::string ADS_WATERFALL_GET;
    std::string MATCH_RECENT_URL;

    // The table under `baseUrl` (a "/" is added when it lacks one).
    static SiteUrl make(std::string_view baseUrl, std::string_view shareUrl) {
        SiteUrl u;
        u.BASE_URL = std::string(baseUrl);
        // The empty test comes first because back() on an empty string is undefined. An empty base
        // becomes "/", a base of "host" becomes "host/", and one that already ends in a slash is
        // left alone.
        if (u.BASE_URL.empty() || u.BASE_URL.back() != '/') u.BASE_URL += '/';
        // Captures the table by reference and reads the base at each call, which is why the slash
        // is settled beforehand. Paths are written without a leading "/", since one would double
        // the separator: "host/" and "privacy" give "host/privacy".
        const auto at = [&u](std::string_view path) { return u.BASE_URL + std::string(path); };
        // Copied exactly as given, with no slash added and no base in front.
        u.ShareUrl = std::string(shareUrl);
        u.FORGATE_PASSWORD_URL = at("api/v1/forgotpassword");
        u.GAME_SETTING_URL = at("api/v1/appsetting");
        // The API version is part of each path: this list uses v2 while the purchase paths below
        // use v1, so the version cannot be moved into the base.
        u.SHOP_PRODUCT_LIST_URL = at("api/v2/shop/chips");
        u.IAP_CHIPS_PURCHASE_DATA = at("api/v1/shop/chips/purchase2");
        u.IAP_DIAMOND_PURCHASE_DATA = at("api/v1/shop/diamond/purchase");
        u.PROFILE_IMAGE_UPLOAD_URL = at("api/v1/profileimageupdate");
        u.INSTALL_REFERRER_URL = at("api/v1/installreferrer");
        u.WELCOM_POPUP_URL = at("api/v1/welcome");
        u.FCM_URL = at("api/v1/fcm");
        u.AD_TW_URL = at("api/v1/ads");
        u.REFERRAL_URL = at("referral/");
        u.DOWNLOAD_BASE = at("upload/");
        // Must follow the assignment above, because it reads the finished prefix; placed earlier,
        // it would yield just "inventory/".
        u.DOWNLOAD_INVENTORY = u.DOWNLOAD_BASE + "inventory/";
        u.GET_PANCARD = at("api/v1/getkycid");
        u.UPDATE_PANCARD = at("api/v1/kycid/handler");
        u.GET_BANK_ACCOUNT = at("api/v1/getkycbank");
        u.UPDATE_BANK_ACCOUNT = at("api/v1/kycbank/handler");
        u.RESEND_EMAIL_OTP = at("api/v1/verification-email-otp-send");
        u.EMAIL_OTP_VERIFY = at("api/v1/verification-email-otp/handler");
        u.RESEND_SMS_OTP = at("api/v1/verification-mobile-otp-send");
        u.SMS_OTP_VERIFY = at("api/v1/verification-mobile-otp/handler");
        u.GET_WITHDRAWAL_REQUEST = at("api/v1/withdraw-req-list");
        u.MAKE_WITHDRAWAL_REQUEST = at("api/v1/make-withdraw-req");
        u.CANCEL_WITHDRAWAL_REQUEST = at("api/v1/cancel-withdraw-req");
        // The image and banner prefixes spell out "upload/" themselves, so changing
        // `DOWNLOAD_BASE` does not move them.
        u.DOWNLOAD_PATH = at("upload/image/");
        u.DOWNLOAD_PATH_HOME_BANNER = at("upload/homebanner/");
        u.PRIVACY = at("privacy");
        u.LEADERBOARD = at("ludo/leaderboard");
        u.ADD_CASH = at("payment/cashfree/");
        u.GOOGLE_LOGIN = at("api/v1/googlelogin/");
        u.FACEBOOK_LOGIN = at("api/v1/facebook/login");
        u.DELETE_ACCOUNT = at("api/v1/delete/account");
        u.GET_MOBILE_OTP = at("api/v1/otplogin/getmobileotp");
        u.VERIFY_MOBILE_LOGIN_OTP = at("api/v1/otplogin/verify-mobile-login-otp");
        u.VERIFY_MOBILE_OTP = at("api/v1/otplogin/verify-mobile-otp");
        u.REGISTRATION_WITH_MOBILE = at("api/v1/registration/mobile");
        u.GET_PROFILE = at("api/v1/user/profile");
        u.UPDATE_PROFILE = at("api/v1/user/profileupdate");
        u.GET_WALLET = at("api/v1/user/wallet");
        u.REWARD_CLAIM = at("api/v1/ads/rewardadclaim");
        u.INVENTORY_ALL_PRODUCT_LIST_URL = at("api/v1/inventory/all");
        // Ends in "/" so that a segment can be appended directly: adding "7" gives
        // "api/v1/inventory/7" under the base.
        u.INVENTORY_By_ID_URL = at("api/v1/inventory/");
        // Differs from the untyped list address only by its final slash, so trimming slashes would
        // make the two identical.
        u.INVENTORY_ALL_WITH_TYPE_PRODUCT_LIST_URL = at("api/v1/inventory/all/");
        u.INVENTORY_BUY_URL = at("api/v1/inventory/buy/");
        u.INVENTORY_PURCHASED_URL = at("api/v1/inventory/purchased");
        u.EMOJI_ALL_URL = at("api/v1/emoji/all");
        // Starts with "adsapi/" rather than "api/", so a shared "api/v1/" prefix would not fit
        // this one.
        u.ADS_WATERFALL_GET = at("adsapi/v1/ads/waterfall-setting/");
        u.MATCH_RECENT_URL = at("api/v1/match/recent");
        return u;
    }
};

}  // namespace LudoGame::Constants
