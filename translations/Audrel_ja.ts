<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>About</name>
    <message>
        <source>About %1</source>
        <translation>%1 について</translation>
    </message>
    <message>
        <source>version %1</source>
        <translation>バージョン %1</translation>
    </message>
    <message>
        <source>Copyright © %1 %2</source>
        <translation>Copyright © %1 %2</translation>
    </message>
    <message>
        <source>All rights reserved.</source>
        <translation>無断複製・転載を禁じます。</translation>
    </message>
</context>
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>使用許諾契約</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>同意する</translation>
    </message>
</context>
<context>
    <name>Base::Transform</name>
    <message>
        <source>%1 d</source>
        <translation>%1 日</translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>%n 日前</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n 日</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 時間</translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s) ago</source>
        <translation>
            <numerusform>%n 時間前</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n 時間</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 m</source>
        <translation>%1 分</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) ago</source>
        <translation>
            <numerusform>%n 分前</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n 分</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message numerus="yes">
        <source>%n second(s) ago</source>
        <translation>
            <numerusform>%n 秒前</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n 秒</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 km</source>
        <translation>%1 km</translation>
    </message>
    <message>
        <source>%1 ft</source>
        <translation>%1 フィート</translation>
    </message>
    <message>
        <source>%1 mi</source>
        <translation>%1 マイル</translation>
    </message>
</context>
<context>
    <name>DateTextField</name>
    <message>
        <source>dd.mm.yyyy</source>
        <extracomment>date placeholder</extracomment>
        <translation>日.月.年</translation>
    </message>
</context>
<context>
    <name>DownloadView</name>
    <message>
        <source>Software Update</source>
        <translation>ソフトウェアアップデート</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>インストールして再起動</translation>
    </message>
</context>
<context>
    <name>Gui::Translator</name>
    <message>
        <source>System</source>
        <comment>language</comment>
        <translation>システムの言語</translation>
    </message>
</context>
<context>
    <name>MacUiStrings</name>
    <message>
        <source>Move to Applications folder?</source>
        <translation>“アプリケーション”フォルダに移動しますか？</translation>
    </message>
    <message>
        <source>Move to Applications folder in your Home folder?</source>
        <translation>ホームフォルダ内の“アプリケーション”フォルダに移動しますか？</translation>
    </message>
    <message>
        <source>I can move myself to the Applications folder if you&apos;d like.</source>
        <translation>ご希望であれば、このアプリケーションを“アプリケーション”フォルダに移動できます。</translation>
    </message>
    <message>
        <source>Note that this will require an administrator password.</source>
        <translation>管理者パスワードが必要になります。</translation>
    </message>
    <message>
        <source>This will keep your Downloads folder uncluttered.</source>
        <translation>“ダウンロード”フォルダを整理された状態に保つことができます。</translation>
    </message>
    <message>
        <source>Move to Applications Folder</source>
        <translation>“アプリケーション”フォルダに移動</translation>
    </message>
    <message>
        <source>Do Not Move</source>
        <translation>移動しない</translation>
    </message>
    <message>
        <source>Could not move to Applications folder</source>
        <translation>“アプリケーション”フォルダに移動できませんでした</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Are you sure that you want to quit?</source>
        <translation>終了してもよろしいですか？</translation>
    </message>
    <message>
        <source>Some conversions are not finished yet.</source>
        <translation>まだ完了していない変換があります。</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Add Video</source>
        <translation>ビデオを追加</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>Pause All</source>
        <translation>すべて一時停止</translation>
    </message>
    <message>
        <source>Resume All</source>
        <translation>すべて再開</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>すべて削除</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>ツール</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>アップデートを確認</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>ヘルプセンター</translation>
    </message>
    <message>
        <source>Video Tutorials</source>
        <translation>ビデオチュートリアル</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>フィードバック</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>サポート</translation>
    </message>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Click &quot;Add Video&quot; or drop video files here and the conversion will start instantly.</source>
        <translation>「ビデオを追加」をクリックするか、ここにビデオファイルをドロップすると、すぐに変換が始まります。</translation>
    </message>
    <message>
        <source>No items match the search query</source>
        <translation>検索条件に一致する項目はありません</translation>
    </message>
</context>
<context>
    <name>MediaItem</name>
    <message>
        <source>Can&apos;t access the input file.</source>
        <translation>入力ファイルにアクセスできません。</translation>
    </message>
    <message>
        <source>Can&apos;t access the output file.</source>
        <translation>出力ファイルにアクセスできません。</translation>
    </message>
    <message>
        <source>Can&apos;t play: no sound output.</source>
        <translation>再生できません: サウンド出力がありません。</translation>
    </message>
    <message>
        <source>Can&apos;t access the output folder. Please check the Preferences.</source>
        <translation>出力フォルダにアクセスできません。環境設定を確認してください。</translation>
    </message>
    <message>
        <source>Can&apos;t extract audio.</source>
        <translation>オーディオを抽出できません。</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>不明なエラー</translation>
    </message>
    <message>
        <source>%1% converted</source>
        <translation>%1% 変換済み</translation>
    </message>
    <message>
        <source>loading...</source>
        <translation>読み込み中...</translation>
    </message>
    <message>
        <source>%1 playing</source>
        <translation>%1 再生中</translation>
    </message>
    <message>
        <source>%1 paused</source>
        <translation>%1 一時停止中</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>一時停止中</translation>
    </message>
    <message>
        <source>Are you sure that you want to permanently remove this file?</source>
        <translation>このファイルを完全に削除してもよろしいですか？</translation>
    </message>
    <message>
        <source>You can&apos;t undo this action.</source>
        <translation>この操作は取り消せません。</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>フォルダで表示</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>再開</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Finder で表示</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>フォルダで表示</translation>
    </message>
    <message>
        <source>Pause All</source>
        <translation>すべて一時停止</translation>
    </message>
    <message>
        <source>Resume All</source>
        <translation>すべて再開</translation>
    </message>
    <message>
        <source>Add Video</source>
        <translation>ビデオを追加</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>ファイルを削除</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>すべて削除</translation>
    </message>
</context>
<context>
    <name>MediaList</name>
    <message>
        <source>File format unsupported due to licensing restrictions.</source>
        <translation>ライセンス上の制限により、このファイル形式はサポートされていません。</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>スキップ</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Are you sure that you want to remove all items from the list?</source>
        <translation>リストからすべての項目を削除してもよろしいですか？</translation>
    </message>
    <message>
        <source>You can also delete files permanently.</source>
        <translation>ファイルを完全に削除することもできます。</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>ファイルを削除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>MediaPlayerControls</name>
    <message>
        <source>%1 / %2   %3</source>
        <translation>%1 / %2   %3</translation>
    </message>
</context>
<context>
    <name>MessageDialog</name>
    <message>
        <source>Do not ask again</source>
        <translation>今後確認しない</translation>
    </message>
</context>
<context>
    <name>QCoreApplication</name>
    <message>
        <source>Software Update</source>
        <translation>ソフトウェアアップデート</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Save To</source>
        <translation>保存先</translation>
    </message>
    <message>
        <source>Language will be changed after the application relaunch.</source>
        <translation>言語はアプリケーションの再起動後に変更されます。</translation>
    </message>
    <message>
        <source>Please quit and open the application again.</source>
        <translation>アプリケーションを終了して、もう一度開いてください。</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>今すぐ終了</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>出力フォルダ</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>参照</translation>
    </message>
    <message>
        <source>Audio Format</source>
        <translation>オーディオ形式</translation>
    </message>
    <message>
        <source>Audio Quality</source>
        <translation>音質</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Play sound when conversion is completed</source>
        <translation>変換完了時にサウンドを再生</translation>
    </message>
    <message>
        <source>Install Beta versions</source>
        <translation>ベータ版をインストール</translation>
    </message>
    <message>
        <source>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</source>
        <translation>ベータ版は正式版より安定性に劣る場合がありますが、新機能を正式リリース前にいち早く利用できます。不具合などの問題がありましたらご報告ください。皆様のフィードバックがアプリケーションの改善に役立ちます。</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::DownloadView</name>
    <message>
        <source>Checking for update...</source>
        <translation>アップデートを確認中...</translation>
    </message>
    <message>
        <source>Downloading update...</source>
        <translation>アップデートをダウンロード中...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <comment>Download progress</comment>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>Extracting...</source>
        <translation>展開中...</translation>
    </message>
    <message>
        <source>Ready to Install</source>
        <translation>インストールの準備ができました</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>インストール中...</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::InstallerController</name>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>当社サイトから手動でダウンロードしてインストールするか、%1 からお問い合わせください。</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>アプリケーションを自動的にアップデートできません！</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>サイトを表示</translation>
    </message>
    <message>
        <source>Installing the update needs administrator rights, which were not granted (pkexec is missing or the request was refused).</source>
        <translation>アップデートのインストールには管理者権限が必要ですが、許可されませんでした（pkexec がないか、要求が拒否されました）。</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::ManagerController</name>
    <message>
        <source>You&apos;re up-to-date!</source>
        <translation>お使いのバージョンは最新です！</translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <translation>%1 %2 は現在入手可能な最新バージョンです。</translation>
    </message>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>当社サイトから手動でダウンロードしてインストールするか、%1 からお問い合わせください。</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>アプリケーションを自動的にアップデートできません！</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>サイトを表示</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::UpdateView</name>
    <message>
        <source>A new version of %1 is available!</source>
        <translation>%1 の新しいバージョンが利用可能です！</translation>
    </message>
    <message>
        <source>%1 %2 is now available—you have %3. Would you like to download it now?</source>
        <translation>%1 %2 が利用可能になりました（お使いのバージョンは %3 です）。今すぐダウンロードしますか？</translation>
    </message>
    <message>
        <source>Download Update</source>
        <translation>アップデートをダウンロード</translation>
    </message>
    <message>
        <source>Requires system version %1 or higher</source>
        <translation>システムバージョン %1 以降が必要です</translation>
    </message>
    <message>
        <source>Requires %1 %2 or higher</source>
        <translation>%1 %2 以降が必要です</translation>
    </message>
</context>
<context>
    <name>TextFieldMenu</name>
    <message>
        <source>Undo</source>
        <translation>取り消す</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直す</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>カット</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>ペースト</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>すべてを選択</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Add Video</source>
        <translation>ビデオを追加</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n 項目</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n converting(s)</source>
        <translation>
            <numerusform>%n 項目を変換中</numerusform>
        </translation>
    </message>
    <message>
        <source>Search among your conversions</source>
        <translation>変換リストを検索</translation>
    </message>
    <message>
        <source>Show filter box</source>
        <translation>フィルタを表示</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
</context>
<context>
    <name>UpdateView</name>
    <message>
        <source>Software Update</source>
        <translation>ソフトウェアアップデート</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>リリースノート：</translation>
    </message>
    <message>
        <source>Automatically download and install updates in the future</source>
        <translation>今後はアップデートを自動的にダウンロードしてインストールする</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>このバージョンをスキップ</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>後で通知</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>アップデートをインストール</translation>
    </message>
</context>
<context>
    <name>UserNotificationView</name>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>ViewModel::Main</name>
    <message>
        <source>Conversion is completed</source>
        <translation>変換が完了しました</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s) were converted</source>
        <translation>
            <numerusform>%n 項目を変換しました</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ViewModel::Settings</name>
    <message>
        <source>MP3</source>
        <comment>Format option</comment>
        <translation>MP3</translation>
    </message>
    <message>
        <source>M4A</source>
        <comment>Format option</comment>
        <translation>M4A</translation>
    </message>
    <message>
        <source>OGG</source>
        <comment>Format option</comment>
        <translation>OGG</translation>
    </message>
    <message>
        <source>Original</source>
        <comment>Sorting photo option</comment>
        <translation>オリジナル</translation>
    </message>
    <message>
        <source>High · 320 kbps</source>
        <comment>Quality option</comment>
        <translation>高 · 320 kbps</translation>
    </message>
    <message>
        <source>Medium · 256 kbps</source>
        <comment>Quality option</comment>
        <translation>中 · 256 kbps</translation>
    </message>
    <message>
        <source>Low · 128 kbps</source>
        <comment>Quality option</comment>
        <translation>低 · 128 kbps</translation>
    </message>
</context>
</TS>
