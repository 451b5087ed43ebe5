<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>About</name>
    <message>
        <source>About %1</source>
        <translation>О программе %1</translation>
    </message>
    <message>
        <source>version %1</source>
        <translation>версия %1</translation>
    </message>
    <message>
        <source>Copyright © %1 %2</source>
        <translation>Copyright © %1 %2</translation>
    </message>
    <message>
        <source>All rights reserved.</source>
        <translation>Все права защищены.</translation>
    </message>
</context>
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Соглашение</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Принять</translation>
    </message>
</context>
<context>
    <name>Base::Transform</name>
    <message>
        <source>%1 d</source>
        <translation>%1 д</translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>%n день назад</numerusform>
            <numerusform>%n дня назад</numerusform>
            <numerusform>%n дней назад</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n день</numerusform>
            <numerusform>%n дня</numerusform>
            <numerusform>%n дней</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 ч</translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s) ago</source>
        <translation>
            <numerusform>%n час назад</numerusform>
            <numerusform>%n часа назад</numerusform>
            <numerusform>%n часов назад</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n час</numerusform>
            <numerusform>%n часа</numerusform>
            <numerusform>%n часов</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 m</source>
        <translation>%1 м</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) ago</source>
        <translation>
            <numerusform>%n минуту назад</numerusform>
            <numerusform>%n минуты назад</numerusform>
            <numerusform>%n минут назад</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n минута</numerusform>
            <numerusform>%n минуты</numerusform>
            <numerusform>%n минут</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
    <message numerus="yes">
        <source>%n second(s) ago</source>
        <translation>
            <numerusform>%n секунду назад</numerusform>
            <numerusform>%n секунды назад</numerusform>
            <numerusform>%n секунд назад</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n секунда</numerusform>
            <numerusform>%n секунды</numerusform>
            <numerusform>%n секунд</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 km</source>
        <translation>%1 км</translation>
    </message>
    <message>
        <source>%1 ft</source>
        <translation>%1 фт</translation>
    </message>
    <message>
        <source>%1 mi</source>
        <translation>%1 мил.</translation>
    </message>
</context>
<context>
    <name>DateTextField</name>
    <message>
        <source>dd.mm.yyyy</source>
        <extracomment>date placeholder</extracomment>
        <translation>дд.мм.гггг</translation>
    </message>
</context>
<context>
    <name>DownloadView</name>
    <message>
        <source>Software Update</source>
        <translation>Обновление программы</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>Установить и перезапустить</translation>
    </message>
</context>
<context>
    <name>Gui::Translator</name>
    <message>
        <source>System</source>
        <comment>language</comment>
        <translation>Системный</translation>
    </message>
</context>
<context>
    <name>MacUiStrings</name>
    <message>
        <source>Move to Applications folder?</source>
        <translation>Переместить в папку «Программы»?</translation>
    </message>
    <message>
        <source>Move to Applications folder in your Home folder?</source>
        <translation>Переместить в папку «Программы» в вашей личной папке?</translation>
    </message>
    <message>
        <source>I can move myself to the Applications folder if you&apos;d like.</source>
        <translation>Я могу переместиться в папку «Программы», если хотите.</translation>
    </message>
    <message>
        <source>Note that this will require an administrator password.</source>
        <translation>Обратите внимание: потребуется пароль администратора.</translation>
    </message>
    <message>
        <source>This will keep your Downloads folder uncluttered.</source>
        <translation>Так в папке «Загрузки» будет меньше беспорядка.</translation>
    </message>
    <message>
        <source>Move to Applications Folder</source>
        <translation>Переместить в папку «Программы»</translation>
    </message>
    <message>
        <source>Do Not Move</source>
        <translation>Не перемещать</translation>
    </message>
    <message>
        <source>Could not move to Applications folder</source>
        <translation>Не удалось переместить в папку «Программы»</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Are you sure that you want to quit?</source>
        <translation>Вы действительно хотите выйти?</translation>
    </message>
    <message>
        <source>Some conversions are not finished yet.</source>
        <translation>Некоторые конвертации ещё не завершены.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Add Video</source>
        <translation>Добавить видео</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Правка</translation>
    </message>
    <message>
        <source>Pause All</source>
        <translation>Приостановить все</translation>
    </message>
    <message>
        <source>Resume All</source>
        <translation>Возобновить все</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Удалить все</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Инструменты</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Проверить обновления</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>Справочный центр</translation>
    </message>
    <message>
        <source>Video Tutorials</source>
        <translation>Видеоуроки</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Обратная связь</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Поддержка</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Click &quot;Add Video&quot; or drop video files here and the conversion will start instantly.</source>
        <translation>Нажмите «Добавить видео» или перетащите сюда видеофайлы — конвертация начнётся сразу же.</translation>
    </message>
    <message>
        <source>No items match the search query</source>
        <translation>Нет элементов, соответствующих запросу</translation>
    </message>
</context>
<context>
    <name>MediaItem</name>
    <message>
        <source>Can&apos;t access the input file.</source>
        <translation>Нет доступа к исходному файлу.</translation>
    </message>
    <message>
        <source>Can&apos;t access the output file.</source>
        <translation>Нет доступа к выходному файлу.</translation>
    </message>
    <message>
        <source>Can&apos;t play: no sound output.</source>
        <translation>Невозможно воспроизвести: нет звукового выхода.</translation>
    </message>
    <message>
        <source>Can&apos;t access the output folder. Please check the Preferences.</source>
        <translation>Нет доступа к папке для сохранения. Проверьте настройки.</translation>
    </message>
    <message>
        <source>Can&apos;t extract audio.</source>
        <translation>Не удалось извлечь аудио.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>%1% converted</source>
        <translation>%1% конвертировано</translation>
    </message>
    <message>
        <source>loading...</source>
        <translation>загрузка...</translation>
    </message>
    <message>
        <source>%1 playing</source>
        <translation>воспроизведение %1</translation>
    </message>
    <message>
        <source>%1 paused</source>
        <translation>пауза %1</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>приостановлено</translation>
    </message>
    <message>
        <source>Are you sure that you want to permanently remove this file?</source>
        <translation>Вы действительно хотите безвозвратно удалить этот файл?</translation>
    </message>
    <message>
        <source>You can&apos;t undo this action.</source>
        <translation>Это действие нельзя отменить.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Возобновить</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Приостановить</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Показать в Finder</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <source>Pause All</source>
        <translation>Приостановить все</translation>
    </message>
    <message>
        <source>Resume All</source>
        <translation>Возобновить все</translation>
    </message>
    <message>
        <source>Add Video</source>
        <translation>Добавить видео</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>Удалить файл</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Удалить все</translation>
    </message>
</context>
<context>
    <name>MediaList</name>
    <message>
        <source>File format unsupported due to licensing restrictions.</source>
        <translation>Формат файла не поддерживается из-за лицензионных ограничений.</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>Are you sure that you want to remove all items from the list?</source>
        <translation>Вы действительно хотите удалить все элементы из списка?</translation>
    </message>
    <message>
        <source>You can also delete files permanently.</source>
        <translation>Можно также безвозвратно удалить сами файлы.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Удалить файлы</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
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
        <translation>Больше не спрашивать</translation>
    </message>
</context>
<context>
    <name>QCoreApplication</name>
    <message>
        <source>Software Update</source>
        <translation>Обновление программы</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Save To</source>
        <translation>Сохранять в</translation>
    </message>
    <message>
        <source>Language will be changed after the application relaunch.</source>
        <translation>Язык изменится после перезапуска приложения.</translation>
    </message>
    <message>
        <source>Please quit and open the application again.</source>
        <translation>Закройте приложение и откройте его снова.</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>Выйти сейчас</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>Папка для сохранения</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>Audio Format</source>
        <translation>Формат аудио</translation>
    </message>
    <message>
        <source>Audio Quality</source>
        <translation>Качество аудио</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Play sound when conversion is completed</source>
        <translation>Воспроизводить звук по завершении конвертации</translation>
    </message>
    <message>
        <source>Install Beta versions</source>
        <translation>Устанавливать бета-версии</translation>
    </message>
    <message>
        <source>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</source>
        <translation>Бета-версии могут быть менее стабильными, чем официальные, но дают доступ к новым функциям до их выхода. Сообщайте об ошибках и других проблемах — ваши отзывы помогают улучшать приложение.</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::DownloadView</name>
    <message>
        <source>Checking for update...</source>
        <translation>Проверка обновлений...</translation>
    </message>
    <message>
        <source>Downloading update...</source>
        <translation>Загрузка обновления...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <comment>Download progress</comment>
        <translation>%1 из %2</translation>
    </message>
    <message>
        <source>Extracting...</source>
        <translation>Распаковка...</translation>
    </message>
    <message>
        <source>Ready to Install</source>
        <translation>Готово к установке</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Установка...</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::InstallerController</name>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Загрузите и установите обновление вручную с нашего сайта или свяжитесь с нами через %1.</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Не удалось автоматически обновить приложение!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Перейти на сайт</translation>
    </message>
    <message>
        <source>Installing the update needs administrator rights, which were not granted (pkexec is missing or the request was refused).</source>
        <translation>Для установки обновления нужны права администратора, которые не были предоставлены (pkexec отсутствует или запрос был отклонён).</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::ManagerController</name>
    <message>
        <source>You&apos;re up-to-date!</source>
        <translation>У вас последняя версия!</translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <translation>%1 %2 — последняя доступная версия.</translation>
    </message>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Загрузите и установите обновление вручную с нашего сайта или свяжитесь с нами через %1.</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Не удалось автоматически обновить приложение!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Перейти на сайт</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::UpdateView</name>
    <message>
        <source>A new version of %1 is available!</source>
        <translation>Доступна новая версия %1!</translation>
    </message>
    <message>
        <source>%1 %2 is now available—you have %3. Would you like to download it now?</source>
        <translation>Доступна версия %1 %2 — у вас установлена %3. Загрузить её сейчас?</translation>
    </message>
    <message>
        <source>Download Update</source>
        <translation>Загрузить обновление</translation>
    </message>
    <message>
        <source>Requires system version %1 or higher</source>
        <translation>Требуется версия системы %1 или выше</translation>
    </message>
    <message>
        <source>Requires %1 %2 or higher</source>
        <translation>Требуется %1 %2 или выше</translation>
    </message>
</context>
<context>
    <name>TextFieldMenu</name>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Вырезать</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить все</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Add Video</source>
        <translation>Добавить видео</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n элемент</numerusform>
            <numerusform>%n элемента</numerusform>
            <numerusform>%n элементов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n converting(s)</source>
        <translation>
            <numerusform>%n конвертируется</numerusform>
            <numerusform>%n конвертируются</numerusform>
            <numerusform>%n конвертируются</numerusform>
        </translation>
    </message>
    <message>
        <source>Search among your conversions</source>
        <translation>Поиск по конвертациям</translation>
    </message>
    <message>
        <source>Show filter box</source>
        <translation>Показать поле фильтра</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
</context>
<context>
    <name>UpdateView</name>
    <message>
        <source>Software Update</source>
        <translation>Обновление программы</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>Что нового:</translation>
    </message>
    <message>
        <source>Automatically download and install updates in the future</source>
        <translation>Автоматически загружать и устанавливать обновления в будущем</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Пропустить эту версию</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Напомнить позже</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>Установить обновление</translation>
    </message>
</context>
<context>
    <name>UserNotificationView</name>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>ViewModel::Main</name>
    <message>
        <source>Conversion is completed</source>
        <translation>Конвертация завершена</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s) were converted</source>
        <translation>
            <numerusform>Конвертирован %n элемент</numerusform>
            <numerusform>Конвертировано %n элемента</numerusform>
            <numerusform>Конвертировано %n элементов</numerusform>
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
        <translation>Исходное</translation>
    </message>
    <message>
        <source>High · 320 kbps</source>
        <comment>Quality option</comment>
        <translation>Высокое · 320 kbps</translation>
    </message>
    <message>
        <source>Medium · 256 kbps</source>
        <comment>Quality option</comment>
        <translation>Среднее · 256 kbps</translation>
    </message>
    <message>
        <source>Low · 128 kbps</source>
        <comment>Quality option</comment>
        <translation>Низкое · 128 kbps</translation>
    </message>
</context>
</TS>
