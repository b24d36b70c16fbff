/*
 * Maps update phases and problems to the wording shown to the user, and picks the label of the
 * start button. Each Text holds the English wording first and the Chinese second. The functions
 * keep no state, so the same value gives the same wording wherever it is shown.
 */
#include "desk/updates/update_texts.hpp"

#include "base/code_host.hpp"

namespace talvine::desk {

Text phaseText(UpdatePhase phase) {
    using enum UpdatePhase;
    // There is no default label, so a compiler that checks switches over enums can point out a
    // phase without a wording. The empty text after the switch is reached only by a value outside
    // the enumerators.
    switch (phase) {
        case idle: return {"Check for a new version", "手动检查新版本"};
        case checking: return {"Checking…", "正在检查…"};
        case current: return {"You are up to date", "已是最新版本"};
        case available: return {"A new version is available", "发现新版本"};
        case downloading: return {"Downloading update…", "正在下载更新…"};
        case ready: return {"Download complete. Ready to install.", "下载完成，可以安装"};
        case preparing: return {"Preparing update…", "正在准备更新…"};
        case restarting:
            return {"Restarting. Talvine will reopen after updating.",
                    "正在重启，更新后会自动打开。"};
        case failed: return {"Update did not complete", "本次更新未完成"};
    }
    return {};
}

Text problemText(UpdateProblem problem) {
    using enum UpdateProblem;
    switch (problem) {
        // Covers more than a lost connection: the repository also reports a status such as 404 or
        // 500 as this problem.
        case network:
            return {"Cannot reach the update service. Check your connection and retry.",
                    "暂时连不上更新服务，请检查网络后重试。"};
        // Both wordings carry the placeholder for the code host's web name, so an edit to one has
        // to keep it in the other.
        case rateLimited:
            return Text{
                "%1 has temporarily limited requests. Try again later or visit the official "
                "release page.",
                "%1 暂时限制了请求，请稍后重试，或前往官方发布页。"}
                .arg(kCodeHost.web);
        // The repository gives this for a document over its size limit, for one that is not a JSON
        // object, and for a release with a single unacceptable asset.
        case invalidResponse:
            return {"The update server returned incomplete information. Please retry later.",
                    "更新服务器返回的信息不完整，请稍后重试。"};
        case unknownVersion:
            return {"Unable to identify this version. Visit releases to check for updates.",
                    "无法识别当前版本，可到发布页查看更新。"};
        case unsupportedPlatform:
            return {
                "No update package is available for this device yet. Visit releases for details.",
                "暂未提供适合此设备的安装包，可查看发布页。"};
        case missingAsset:
            return {"The update package is still being prepared. Try again shortly.",
                    "新版本的安装包还在准备中，请稍后再试。"};
        case verification:
            return {"The update file did not pass verification. Please download it again.",
                    "更新文件未通过检查，已停止。请重新下载。"};
        case cancelled:
            return {"Download cancelled. Nothing was installed.", "下载已取消，未安装任何内容。"};
        case storage:
            return {"Unable to save the package. Check free disk space and file permissions.",
                    "无法保存安装包，请检查磁盘空间及文件权限。"};
        // The English speaks of the saved path and the Chinese of the path below, so whatever
        // shows this text has to show that path with it.
        case openFailed:
            return {
                "Unable to open the update. On Android, allow installs from Talvine and retry. On "
                "other systems, open the saved path manually.",
                "无法打开更新。Android 请允许安装来自 Talvine 的应用，再重试；"
                "其他系统可按下方路径手动打开。"};
        case desktopUnavailable:
            return {
                "This installation cannot update itself. Open the package and replace the app "
                "after quitting.",
                "这里无法自动替换应用。请打开安装包，退出后手动替换。"};
        case saveFailed:
            return {
                "Saving did not complete; the page was not reloaded. Back up your input or export "
                "settings before retrying.",
                "保存未完成，暂未刷新。请先备份输入或导出设置后再试。"};
        // Unlike a cancelled download, this leaves a finished one, and the wording tells the user
        // that it is still there to be installed.
        case restartDeferred:
            return {"Update downloaded. Finish your current task, then update and restart.",
                    "更新已下载。请等当前任务完成后再更新并重启。"};
        case restartCancelled:
            return {"Restart cancelled. Your current work is unchanged.",
                    "已取消重启，当前内容保持不变。"};
        case anotherInstance:
            return {"Close other Talvine windows, then try the update again.",
                    "请先关闭其他 Talvine 窗口，然后重试更新。"};
    }
    return {};
}

Text startUpdateLabel(const UpdateState& state) {
    // The label promises a restart only where the state says that the desktop update runs by
    // itself. Elsewhere the button promises no more than the download.
    return state.desktopAutomatic() ? Text{"Update and restart", "更新并重启"}
                                    : Text{"Download update", "下载安装包"};
}

}  // namespace talvine::desk
